#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dialog_skins.h"
#include "preview_tab_bar.h"
#include "ui/image_button.h"
#include "ui/image_static.h"
#include "ui/size_aware_dlg.h"
#include "ui/transparent_edit.h"
#include "ui/transparent_static.h"

namespace pocketeye {

// A dialog or page of the program as the user sees it, from its templates and its skin, through
// the dialog bases and skinned controls the program uses: full screen through the shell, the
// background bitmap stretched behind it, the skin's images on its buttons and pictures, the
// labels and read-only texts over the background, texts where the program would put them, and
// the template of the screen's orientation. A page shows inside the main dialog's tab bar
// (embedPage).
class CPreviewDialog : public CSizeAwareDlg {
 public:
  explicit CPreviewDialog(const DialogSkin& skin);
  ~CPreviewDialog() override;

  // For the main dialog: show the page in its tab bar, with the tab set and tab of the page.
  void embedPage(const DialogSkin& page) { page_ = &page; }
  // Runs once the dialog has been set up and put in place, before anything the user does.
  void setShownHook(std::function<void(CPreviewDialog&)> hook) { shownHook_ = std::move(hook); }

 protected:
  bool onInitDialog() override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  void onSize(WParam type, int cx, int cy) override;
  void drawBackgroundExtras(CDeviceContext& surface) override;

 private:
  const DialogSkin& currentSkin() const;
  void createMenuBar();
  void bindButtons();
  void loadButtonImages();
  void bindTextControls();
  void putSampleContent();
  void embedPageInTabBar();
  void layOutTabBar();
  Rect childRect(int controlId) const;

  const DialogSkin& skin_;
  const DialogSkin* page_ = nullptr;
  std::vector<std::unique_ptr<CImageButton>> buttons_;
  std::vector<std::unique_ptr<CTransparentStatic>> labels_;
  std::vector<std::unique_ptr<CTransparentEdit>> texts_;
  std::vector<std::unique_ptr<CImageStatic>> pictures_;
  std::unique_ptr<CPreviewTabBar> tabBar_;
  std::unique_ptr<CPreviewDialog> pageDialog_;
  std::function<void(CPreviewDialog&)> shownHook_;
};

}  // namespace pocketeye
