#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "dialog_skins.h"
#include "platform/dialog.h"
#include "platform/font.h"
#include "preview_tab_bar.h"
#include "skin_images.h"

namespace pocketeye {

// A dialog or page of the program as the user sees it, from its template and its skin: full
// screen through the shell, the background bitmap stretched behind it, the skin's images on its
// owner-drawn buttons and pictures, the labels over the background, texts where the program
// would put them, and the layout of the template for the screen's orientation. A page shows
// inside the main dialog's tab bar (embedPage).
class CPreviewDialog : public CDialog {
 public:
  // Messages the dialog posts to itself.
  static constexpr MessageId kApplyFullScreen = 0x8004;
  static constexpr MessageId kShown = WM_APP + 0x100;

  CPreviewDialog(const DialogSkin& skin, CSkinImages& images);
  ~CPreviewDialog() override;

  // For the main dialog: show the page in its tab bar, with the tab set and tab of the page.
  void embedPage(const DialogSkin& page);
  // Runs once the dialog has been set up and put in place, before anything else the user does.
  void setShownHook(std::function<void(CPreviewDialog&)> hook) { shownHook_ = std::move(hook); }

  // Copies the dialog's background under the child (a direct child) into the child's context.
  void drawBackdrop(CDeviceContext& dc, const CWnd& child) const;

 protected:
  bool onInitDialog() override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  void onSize(WParam type, int cx, int cy) override;
  void onDrawItem(int controlId, DrawItemStruct& item) override;
  std::optional<CtlColorAnswer> onCtlColor(CDeviceContext& dc, CWnd& control,
                                           MessageId kind) override;

 private:
  static bool landscapeScreen();
  const DialogSkin& currentSkin() const;
  void setDialogFont();
  void makeButtonsOwnerDrawn();
  void putSampleContent();
  void applyFullScreen();
  void relayout();
  void paintBackground();
  void layOutTabBar();
  Rect childRect(const CWnd& child) const;
  const SkinnedButton* skinnedButton(int controlId) const;

  const DialogSkin& skin_;
  CSkinImages& images_;
  const DialogSkin* page_ = nullptr;
  std::unique_ptr<CPreviewDialog> pageDialog_;
  std::unique_ptr<CPreviewTabBar> tabBar_;
  std::unique_ptr<CDibSection> background_;
  std::optional<CFont> font_;
  std::function<void(CPreviewDialog&)> shownHook_;
};

}  // namespace pocketeye
