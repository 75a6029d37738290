#include "preview_dialog.h"

#include "platform/resource_bitmap.h"
#include "platform/shell.h"
#include "platform/window_system.h"

namespace pocketeye {

namespace {

constexpr unsigned kHideTaskBar = 1;
constexpr unsigned kHideStartIcon = 2;
constexpr unsigned kHideSipButton = 4;
constexpr unsigned kHideMenuBar = 8;
constexpr int kSmallScreenSide = 320;
constexpr int kEmptyMenuBarId = 128;  // no menu-bar resource of that number exists

std::unique_ptr<CDibSection> backgroundBitmap() {
  const std::optional<ResourceBitmap> bitmap = loadBitmap(kBackgroundBitmap);
  if (!bitmap) return nullptr;
  auto section =
      CDibSection::create(static_cast<int>(bitmap->width), static_cast<int>(bitmap->height),
                          CDibSection::Format::kArgb32);
  if (!section) return nullptr;
  for (int y = 0; y < section->height(); ++y) {
    for (int x = 0; x < section->width(); ++x) {
      const auto at = static_cast<std::size_t>(y) * bitmap->width + static_cast<std::size_t>(x);
      section->setPixel(x, y, bitmap->pixels[at]);
    }
  }
  return section;
}

// The state's image: disabled, else pressed, else focused, else normal.
int imageForState(const SkinImageSet& images, unsigned state) {
  if ((state & ODS_DISABLED) != 0) return images[3];
  if ((state & ODS_SELECTED) != 0) return images[2];
  if ((state & ODS_FOCUS) != 0) return images[1];
  return images[0];
}

}  // namespace

CPreviewDialog::CPreviewDialog(const DialogSkin& skin, CSkinImages& images)
    : CDialog(landscapeScreen() ? skin.landscapeTemplate : skin.portraitTemplate),
      skin_(skin),
      images_(images) {}

CPreviewDialog::~CPreviewDialog() {
  destroyWindow();
}

bool CPreviewDialog::landscapeScreen() {
  const Size screen = CWindowSystem::current().screen();
  return screen.cx >= screen.cy;
}

const DialogSkin& CPreviewDialog::currentSkin() const {
  const DialogSkin* skin = findDialogSkin(templateId());
  return skin != nullptr ? *skin : skin_;
}

void CPreviewDialog::embedPage(const DialogSkin& page) {
  page_ = &page;
}

bool CPreviewDialog::onInitDialog() {
  setDialogFont();
  ShInitDlgInfo info;
  info.mask = SHIDIM_FLAGS;
  info.dialog = handle();
  info.flags = SHIDIF_SIZEDLG | SHIDIF_CANCELBUTTON;
  SHInitDialog(info);
  if (skin_.hasMenuBar) {
    ShMenuBarInfo bar;
    bar.parent = handle();
    bar.flags = SHCMBF_EMPTYBAR;
    bar.toolBarId = kEmptyMenuBarId;
    SHCreateMenuBar(bar);
  }
  makeButtonsOwnerDrawn();
  if (page_ != nullptr || !skin_.isPage) {
    tabBar_ = std::make_unique<CPreviewTabBar>(*this, images_);
    if (!tabBar_->subclassDlgItem(kTabBarId, *this)) tabBar_.reset();
  }
  // The tab bar spans the dialog; the log-out key on it must lie above it to show.
  if (tabBar_ && !children().empty()) tabBar_->placeBelow(*children().back());
  if (tabBar_ && page_ != nullptr) {
    pageDialog_ = std::make_unique<CPreviewDialog>(*page_, images_);
    if (!pageDialog_->createModeless(*tabBar_)) pageDialog_.reset();
  }
  relayout();
  putSampleContent();
  postMessage(kApplyFullScreen);
  postMessage(kShown);
  return true;
}

void CPreviewDialog::setDialogFont() {
  const Size screen = CWindowSystem::current().screen();
  const bool small = screen.cx <= kSmallScreenSide || screen.cy <= kSmallScreenSide;
  font_ = CWindowSystem::current().fonts().open({"Tahoma", small ? 9 : 10, false, false});
  if (!font_) return;
  setFont(&*font_, false);
  sendMessageToDescendants(WM_SETFONT, reinterpret_cast<WParam>(&*font_));
}

void CPreviewDialog::makeButtonsOwnerDrawn() {
  for (const SkinnedButton& button : skin_.buttons) {
    CWnd* item = dlgItem(button.controlId);
    if (item == nullptr) continue;
    item->sendMessage(BM_SETSTYLE, BS_OWNERDRAW, 1);
    item->modifyStyle(WS_TABSTOP, 0);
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

intptr_t CPreviewDialog::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message == kApplyFullScreen) {
    if (!skin_.isPage) applyFullScreen();
    return 0;
  }
  if (message == kShown) {
    if (shownHook_) shownHook_(*this);
    return 0;
  }
  return CDialog::windowProc(message, wParam, lParam);
}

// As the dialogs take the screen: the task bar shown or hidden, the soft-key bar hidden and the
// window reaching the screen's bottom, by the dialog's flags.
void CPreviewDialog::applyFullScreen() {
  const unsigned flags = skin_.fullScreenFlags;
  const Size screen = CWindowSystem::current().screen();
  const WindowHandle menuBar = SHFindMenuBar(handle());
  const Rect window = windowRect();
  uint32_t state = 0;
  int top = 0;
  if ((flags & kHideTaskBar) != 0) {
    state = SHFS_HIDETASKBAR;
  } else {
    state = SHFS_SHOWTASKBAR;
    const WindowNode* bar = CWindowSystem::current().node(menuBar);
    top = bar != nullptr ? bar->rect.height() : CShell::barHeight(screen);
  }
  state |= (flags & kHideStartIcon) != 0 ? SHFS_HIDESTARTICON : SHFS_SHOWSTARTICON;
  state |= (flags & kHideSipButton) != 0 ? SHFS_HIDESIPBUTTON : SHFS_SHOWSIPBUTTON;
  SHFullScreen(handle(), state);
  int bottom = window.bottom;
  if ((flags & kHideMenuBar) != 0) {
    if (menuBar) CWindowSystem::current().showWindow(menuBar, SW_HIDE);
    bottom = screen.cy;
  }
  moveWindow({window.left, top, window.right, bottom});
  invalidate(true);
}

void CPreviewDialog::onSize(WParam type, int cx, int cy) {
  CDialog::onSize(type, cx, cy);
  if (!dialogTemplate()) return;
  const int wanted = landscapeScreen() ? skin_.landscapeTemplate : skin_.portraitTemplate;
  if (wanted != templateId()) setTemplateId(wanted);
  relayout();
}

// The template's items scaled from dialog units to the client area, as the dialogs lay
// themselves out after every size change.
void CPreviewDialog::relayout() {
  const std::optional<DialogTemplate> layout = loadDialogTemplate(templateId());
  const Rect client = clientRect();
  if (!layout || layout->cx <= 0 || layout->cy <= 0 || client.empty()) return;
  const double sx = static_cast<double>(client.width()) / layout->cx;
  const double sy = static_cast<double>(client.height()) / layout->cy;
  for (const DialogItem& item : layout->items) {
    CWnd* child = dlgItem(item.id);
    if (child == nullptr) continue;
    const int left = static_cast<int>(item.x * sx);
    const int top = static_cast<int>(item.y * sy);
    child->moveWindow(
        {left, top, static_cast<int>(item.cx * sx + left), static_cast<int>(item.cy * sy + top)},
        false);
  }
  layOutTabBar();
  paintBackground();
  invalidate(true);
}

void CPreviewDialog::layOutTabBar() {
  if (!tabBar_) return;
  std::array<Rect, 3> rects{};
  for (std::size_t tab = 0; tab < rects.size(); ++tab) {
    const CWnd* marker = dlgItem(kTabRectangleIds[tab]);
    if (marker != nullptr) rects[tab] = tabBar_->screenToClient(marker->windowRect());
  }
  tabBar_->setTabRects(rects);
  const bool liveSet = page_ != nullptr && page_->liveTabSet;
  tabBar_->setTabs(tabImages(landscapeScreen(), liveSet),
                   page_ != nullptr ? page_->selectedTab : 0);
  if (!pageDialog_) return;
  // The page fills the tab bar above the row of tabs.
  const Rect area = tabBar_->clientRect();
  pageDialog_->moveWindow({0, 0, area.width(), area.height() - tabBar_->tabRowHeight()});
  pageDialog_->showWindow(SW_SHOW);
}

Rect CPreviewDialog::childRect(const CWnd& child) const {
  return screenToClient(child.windowRect());
}

// What the dialog's background shows: the bitmap stretched over the client area, the pictures
// the dialog draws behind its controls, and the engine's windows, black before a picture comes.
void CPreviewDialog::paintBackground() {
  const Rect client = clientRect();
  background_ = CDibSection::create(client.width(), client.height(), CDibSection::Format::kArgb32);
  if (!background_) return;
  CDeviceContext dc(background_.get());
  dc.fillRect(client, kWhite);
  if (auto bitmap = backgroundBitmap()) {
    const CDeviceContext source(bitmap.get());
    dc.stretchBlt(client, source, bitmap->bounds());
  }
  const DialogSkin& skin = currentSkin();
  for (const BackgroundPicture& picture : skin.pictures) {
    if (const CWnd* item = dlgItem(picture.controlId))
      images_.blend(dc, picture.image, childRect(*item));
  }
  for (const int id : skin.videoAreas) {
    if (const CWnd* item = dlgItem(id)) dc.fillRect(fitFourByThree(childRect(*item)), 0);
  }
  for (const int id : skin.pictureAreas) {
    if (const CWnd* item = dlgItem(id)) dc.fillRect(childRect(*item), 0);
  }
}

bool CPreviewDialog::onEraseBackground(CDeviceContext& dc) {
  if (!background_) return CDialog::onEraseBackground(dc);
  const CDeviceContext source(background_.get());
  dc.bitBlt(clientRect(), source, {0, 0});
  return true;
}

void CPreviewDialog::drawBackdrop(CDeviceContext& dc, const CWnd& child) const {
  if (!background_) return;
  const Rect where = childRect(child);
  const CDeviceContext source(background_.get());
  dc.bitBlt({0, 0, where.width(), where.height()}, source, {where.left, where.top});
}

const SkinnedButton* CPreviewDialog::skinnedButton(int controlId) const {
  for (const SkinnedButton& button : currentSkin().buttons) {
    if (button.controlId == controlId) return &button;
  }
  return nullptr;
}

void CPreviewDialog::onDrawItem(int controlId, DrawItemStruct& item) {
  const SkinnedButton* button = skinnedButton(controlId);
  const CWnd* control = CWnd::fromHandle(item.item);
  if (button == nullptr || control == nullptr || item.dc == nullptr) return;
  drawBackdrop(*item.dc, *control);
  images_.blend(*item.dc, imageForState(button->images, item.itemState), item.itemRect);
}

// Labels, read-only texts and the skinned buttons show the background through, as the
// program's transparent controls do, in white to read on the dark skin; an edit field the user
// types in stays white.
std::optional<CtlColorAnswer> CPreviewDialog::onCtlColor(CDeviceContext& dc, CWnd& control,
                                                         MessageId kind) {
  if (kind == WM_CTLCOLOREDIT) return CDialog::onCtlColor(dc, control, kind);
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(kWhite);
  return CtlColorAnswer{};
}

}  // namespace pocketeye
