#include "preview_dialog.h"

#include "resources/dialog_template.h"
#include "shell/shell.h"
#include "ui/mode_image_button.h"
#include "windowing/program_messages.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {

namespace {

constexpr int kEmptyMenuBarId = 128;  // no menu-bar resource of that number exists

uint16_t imageNumber(int number) {
  return static_cast<uint16_t>(number);
}

// The 4:3 rectangle centred in a placeholder, as the engine's windows are fitted into theirs.
Rect fitFourByThree(const Rect& placeholder) {
  Rect fitted = placeholder;
  const int width = placeholder.width();
  const int height = placeholder.height();
  if (3 * width < 4 * height) {
    const int inset = (height - 3 * width / 4) / 2;
    fitted.top += inset;
    fitted.bottom -= inset;
  } else if (4 * height < 3 * width) {
    const int inset = (width - 4 * height / 3) / 2;
    fitted.left += inset;
    fitted.right -= inset;
  }
  return fitted;
}

bool isShownText(const DialogItem& item, std::string_view className) {
  return isWindowClass(item.className, className) && (item.style & WS_VISIBLE) != 0;
}

}  // namespace

CPreviewDialog::CPreviewDialog(const DialogSkin& skin)
    : CSizeAwareDlg(skin.portraitTemplate), skin_(skin) {
  setTemplate(skin.portraitTemplate, kPortrait);
  setTemplate(skin.landscapeTemplate, kLandscape);
  setOrientationBackground(kBackgroundBitmap, kPortrait);
  setOrientationBackground(kBackgroundBitmap, kLandscape);
  setBackgroundMode(kStretchBackground);
  setFullScreenFlags(skin.fullScreenFlags);
  setKeyNavigation(true);
}

CPreviewDialog::~CPreviewDialog() {
  destroyWindow();
}

const DialogSkin& CPreviewDialog::currentSkin() const {
  const int orientationNow = orientation() == kLandscape ? kLandscape : kPortrait;
  const DialogSkin* skin = findDialogSkin(templateFor(orientationNow));
  return skin != nullptr ? *skin : skin_;
}

bool CPreviewDialog::onInitDialog() {
  const bool focusFirst = CSizeAwareDlg::onInitDialog();
  if (skin_.hasMenuBar) createMenuBar();
  bindButtons();
  bindTextControls();
  embedPageInTabBar();
  putSampleContent();
  layOutTabBar();
  postMessage(UM_PREVIEW_SHOWN);
  return focusFirst;
}

void CPreviewDialog::createMenuBar() {
  ShMenuBarInfo bar;
  bar.parent = handle();
  bar.flags = SHCMBF_EMPTYBAR;
  bar.toolBarId = kEmptyMenuBarId;
  SHCreateMenuBar(bar);
}

void CPreviewDialog::bindButtons() {
  for (const SkinnedButton& skinned : skin_.buttons) {
    auto button = skinned.mode == SkinnedButton::kNoMode ? std::make_unique<CImageButton>()
                                                         : std::make_unique<CModeImageButton>();
    if (!button->subclassDlgItem(skinned.controlId, *this)) continue;
    registerTransparentControl(*button, "BUTTON");
    buttons_.push_back(std::move(button));
  }
  loadButtonImages();
}

// The images of the template in use: some buttons have a variant for one orientation.
void CPreviewDialog::loadButtonImages() {
  for (const SkinnedButton& skinned : currentSkin().buttons) {
    for (const auto& button : buttons_) {
      if (button->dlgCtrlId() != skinned.controlId) continue;
      const SkinImageSet& set = skinned.images;
      button->setImages(imageNumber(set[0]), imageNumber(set[1]), imageNumber(set[2]),
                        imageNumber(set[3]));
      if (auto* point = dynamic_cast<CModeImageButton*>(button.get())) {
        point->setModeImages(imageNumber(kPointModeImages[0]), imageNumber(kPointModeImages[1]),
                             imageNumber(kPointModeImages[2]), imageNumber(kPointModeImages[3]));
        point->setMode(skinned.mode);
      }
    }
  }
}

// Labels and read-only texts lie on the skin; the pictures are drawn into the background.
void CPreviewDialog::bindTextControls() {
  const std::optional<DialogTemplate> layout = loadDialogTemplate(templateId());
  if (!layout) return;
  for (const DialogItem& item : layout->items) {
    if (isShownText(item, "STATIC")) {
      auto label = std::make_unique<CTransparentStatic>();
      if (!label->subclassDlgItem(item.id, *this)) continue;
      label->setWordBreak(skin_.wrappedLabels);
      registerTransparentControl(*label, "STATIC");
      labels_.push_back(std::move(label));
    } else if (isShownText(item, "EDIT") && (item.style & ES_READONLY) != 0) {
      auto text = std::make_unique<CTransparentEdit>();
      if (!text->subclassDlgItem(item.id, *this)) continue;
      registerTransparentControl(*text, "EDIT");
      texts_.push_back(std::move(text));
    }
  }
  for (const BackgroundPicture& picture : skin_.pictures) {
    auto image = std::make_unique<CImageStatic>();
    if (!image->subclassDlgItem(picture.controlId, *this)) continue;
    image->setImage(imageNumber(picture.image));
    pictures_.push_back(std::move(image));
  }
}

void CPreviewDialog::putSampleContent() {
  for (const SampleText& text : skin_.texts) {
    if (CWnd* item = dlgItem(text.controlId)) item->setWindowText(text.text);
  }
  for (const SampleText& entry : skin_.comboItems) {
    CWnd* combo = dlgItem(entry.controlId);
    if (combo == nullptr) continue;
    combo->sendMessage(CB_ADDSTRING, 0, reinterpret_cast<LParam>(entry.text.c_str()));
    combo->sendMessage(CB_SETCURSEL, 0);
  }
}

void CPreviewDialog::embedPageInTabBar() {
  if (dlgItem(kTabBarId) == nullptr) return;
  tabBar_ = std::make_unique<CPreviewTabBar>();
  if (!tabBar_->subclassDlgItem(kTabBarId, *this)) {
    tabBar_.reset();
    return;
  }
  registerTransparentControl(*tabBar_, "TABCTRL");
  // The tab bar spans the dialog; the log-out key on it must lie above it to show.
  if (!children().empty()) tabBar_->placeBelow(*children().back());
  if (page_ == nullptr) return;
  pageDialog_ = std::make_unique<CPreviewDialog>(*page_);
  if (!pageDialog_->createModeless(*tabBar_)) pageDialog_.reset();
}

intptr_t CPreviewDialog::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != UM_PREVIEW_SHOWN) return CSizeAwareDlg::windowProc(message, wParam, lParam);
  if (shownHook_) shownHook_(*this);
  return 0;
}

void CPreviewDialog::onSize(WParam type, int cx, int cy) {
  CSizeAwareDlg::onSize(type, cx, cy);
  if (orientation() != previousOrientation()) loadButtonImages();
  layOutTabBar();
  putSampleContent();
}

// The main dialog's tabs lie where its hidden tab-rectangle buttons are; the page fills the tab
// bar above them.
void CPreviewDialog::layOutTabBar() {
  if (!tabBar_) return;
  std::array<Rect, 3> rects{};
  for (std::size_t tab = 0; tab < rects.size(); ++tab) {
    if (const CWnd* marker = dlgItem(kTabRectangleIds[tab]))
      rects[tab] = tabBar_->screenToClient(marker->windowRect());
  }
  tabBar_->setTabRects(rects);
  const bool liveSet = page_ != nullptr && page_->liveTabSet;
  tabBar_->setTabs(tabImages(orientation() == kLandscape, liveSet),
                   page_ != nullptr ? page_->selectedTab : 0);
  if (!pageDialog_) return;
  const Rect area = tabBar_->clientRect();
  pageDialog_->moveWindow({0, 0, area.width(), area.height() - tabBar_->tabRowHeight()});
  pageDialog_->showWindow(SW_SHOW);
}

Rect CPreviewDialog::childRect(int controlId) const {
  const CWnd* item = dlgItem(controlId);
  return item != nullptr ? screenToClient(item->windowRect()) : Rect{};
}

// The pictures behind the controls, and the engine's windows, black before a picture comes.
void CPreviewDialog::drawBackgroundExtras(CDeviceContext& surface) {
  for (const auto& picture : pictures_)
    picture->drawOnParent(surface);
  const DialogSkin& skin = currentSkin();
  for (const int id : skin.videoAreas)
    surface.fillRect(fitFourByThree(childRect(id)), 0);
  for (const int id : skin.pictureAreas)
    surface.fillRect(childRect(id), 0);
}

}  // namespace pocketeye
