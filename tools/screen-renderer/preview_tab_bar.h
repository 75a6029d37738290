#pragma once

#include <array>

#include "dialog_skins.h"
#include "platform/tab_ctrl.h"
#include "skin_images.h"

namespace pocketeye {

class CPreviewDialog;

// The main dialog's tab bar as the program skins it: the dialog's background under it and one
// picture per tab at the rectangle the dialog gives it, the selected tab pressed (or focused).
class CPreviewTabBar : public CTabCtrl {
 public:
  CPreviewTabBar(const CPreviewDialog& host, CSkinImages& images) : host_(host), images_(images) {}

  void setTabs(const std::array<SkinImageSet, 3>& images, int selected);
  // In the tab bar's client coordinates.
  void setTabRects(const std::array<Rect, 3>& rects);
  // The height of the tabs' row, which the pages do not cover.
  int tabRowHeight() const { return tabRects_[0].height(); }

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;

 private:
  const CPreviewDialog& host_;
  CSkinImages& images_;
  std::array<SkinImageSet, 3> tabImages_{};
  std::array<Rect, 3> tabRects_{};
  int selected_ = 0;
};

}  // namespace pocketeye
