#pragma once

#include <array>
#include <optional>

#include "controls/tab_ctrl.h"
#include "dialog_skins.h"
#include "ui/backdrop.h"
#include "ui/skin_image.h"
#include "ui/transparent_control.h"

namespace pocketeye {

// The main dialog's tab bar as the program skins it: the dialog's background under it and one
// picture per tab at the rectangle the dialog gives it, the selected tab pressed (or focused).
class CPreviewTabBar : public CTabCtrl, public TransparentControl {
 public:
  void setTabs(const std::array<SkinImageSet, 3>& images, int selected);
  // In the tab bar's client coordinates.
  void setTabRects(const std::array<Rect, 3>& rects);
  // The height of the tabs' row, which the pages do not cover.
  int tabRowHeight() const { return tabRects_[0].height(); }

  void captureBackground(const CDeviceContext& surface) override;

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;

 private:
  // Per tab: normal, focus, pressed, disabled.
  std::array<std::array<std::optional<CSkinImage>, 4>, 3> tabImages_;
  std::array<Rect, 3> tabRects_{};
  int selected_ = 0;
  CBackdrop backdrop_;
};

}  // namespace pocketeye
