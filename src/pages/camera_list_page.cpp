#include "pages/camera_list_page.h"

#include <memory>
#include <string>

#include "controls/message_box.h"
#include "media/channel_engine.h"
#include "pages/play_request.h"
#include "protocol/session_controller.h"
#include "resources/resource_table.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using Id = CCameraListPage;

using SkinNumbers = std::array<uint16_t, 4>;  // normal, focus, pressed, disabled

struct ButtonSkin {
  int id;
  SkinNumbers images;
};

// In the order of the page's buttons_; Play's images depend on the orientation.
constexpr std::array<ButtonSkin, 7> kButtonSkins{{
    {Id::kPlayId, {526, 525, 524, 523}},          // camera_list_playback_btn
    {Id::kGrid2x2Id, {506, 505, 504, 503}},       // camera_list_2x2_btn
    {Id::kGrid3x3Id, {510, 509, 508, 507}},       // camera_list_3x3_btn
    {Id::kGrid4x4Id, {514, 513, 512, 511}},       // camera_list_4x4_btn
    {Id::kPreviousPageId, {518, 517, 516, 515}},  // camera_list_forward_btn
    {Id::kNextPageId, {522, 521, 520, 519}},      // camera_list_next_btn
    {Id::kRefreshId, {530, 529, 528, 527}},       // camera_list_reflash_btn
}};
constexpr SkinNumbers kPlayLandscape{526, 525, 524, 523};
constexpr SkinNumbers kPlayPortrait{651, 650, 649, 648};  // CameraListPage\portrait\ variant
constexpr uint16_t kNameBackdropImage = 531;              // camera_list_text_win.png
constexpr std::size_t kPlay = 0;
constexpr std::size_t kFirstGrid = 1;
constexpr std::size_t kPrevious = 4;
constexpr std::size_t kNext = 5;
constexpr std::array<int, 2> kTextIds{Id::kNameId, Id::kPageIndicatorId};

// left, right, up, down; portrait first, then landscape.
constexpr NavigationEntry kNavigation[] = {
    {Id::kGrid2x2Id, Id::kRefreshId, Id::kGrid3x3Id, Id::kListId, Id::kPlayId},
    {Id::kGrid3x3Id, Id::kGrid2x2Id, Id::kGrid4x4Id, Id::kListId, Id::kPlayId},
    {Id::kGrid4x4Id, Id::kGrid3x3Id, Id::kPreviousPageId, Id::kListId, Id::kPlayId},
    {Id::kPreviousPageId, Id::kGrid4x4Id, Id::kNextPageId, Id::kListId, Id::kPlayId},
    {Id::kNextPageId, Id::kPreviousPageId, Id::kRefreshId, Id::kListId, Id::kPlayId},
    {Id::kRefreshId, Id::kNextPageId, Id::kGrid2x2Id, Id::kListId, Id::kPlayId},
    {Id::kPlayId, NAV_SWALLOW, NAV_SWALLOW, Id::kGrid2x2Id, NAV_PARENT},
    {Id::kListId, NAV_SWALLOW, NAV_SWALLOW, NAV_PARENT, Id::kGrid2x2Id},

    {Id::kGrid2x2Id, Id::kPlayId, Id::kGrid3x3Id, Id::kListId, NAV_PARENT},
    {Id::kGrid3x3Id, Id::kGrid2x2Id, Id::kGrid4x4Id, Id::kListId, NAV_PARENT},
    {Id::kGrid4x4Id, Id::kGrid3x3Id, Id::kPreviousPageId, Id::kListId, NAV_PARENT},
    {Id::kPreviousPageId, Id::kGrid4x4Id, Id::kNextPageId, Id::kListId, NAV_PARENT},
    {Id::kNextPageId, Id::kPreviousPageId, Id::kRefreshId, Id::kListId, NAV_PARENT},
    {Id::kRefreshId, Id::kNextPageId, Id::kPlayId, Id::kListId, NAV_PARENT},
    {Id::kPlayId, Id::kRefreshId, Id::kGrid2x2Id, Id::kListId, NAV_PARENT},
    {Id::kListId, NAV_SWALLOW, NAV_SWALLOW, NAV_PARENT, Id::kGrid2x2Id},
};

std::string resourceString(int number) {
  return std::string(findString(number).value_or(""));
}

void setImages(CImageButton& button, const SkinNumbers& images) {
  button.setImages(images[0], images[1], images[2], images[3]);
}

}  // namespace

Rect CCameraListPage::fitFourByThree(const Rect& area) {
  Rect fitted = area;
  const int w = area.width();
  const int h = area.height();
  if (3 * w < 4 * h) {
    const int inset = (h - 3 * w / 4) / 2;
    fitted.top += inset;
    fitted.bottom -= inset;
  } else if (4 * h < 3 * w) {
    const int inset = (w - 4 * h / 3) / 2;
    fitted.left += inset;
    fitted.right -= inset;
  }
  return fitted;
}

CCameraListPage::CCameraListPage(CSessionController& session, CChannelEngine& engine, bool liveGrid)
    : CTabPage(kPortraitTemplate),
      session_(session),
      engine_(engine),
      liveGrid_(liveGrid),
      list_(*this),
      liveCells_(*this, session, engine) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setFirstFocusId(kPortrait, kListId);
  setFirstFocusId(kLandscape, kListId);
  setLastFocusId(kPortrait, kPlayId);
  setLastFocusId(kLandscape, kGrid2x2Id);
}

// The engine's tick must not call into a page that is gone.
CCameraListPage::~CCameraListPage() {
  if (hooked_) engine_.setOverlayHooks({}, {});
  session_.snapshotFetcher().setNotifyWindow({});
  destroyWindow();
}

bool CCameraListPage::onInitDialog() {
  const bool focusFirst = CTabPage::onInitDialog();
  // Those fetched before the page was made are told at once.
  session_.snapshotFetcher().setNotifyWindow(handle());
  // The page's bar is hidden, as its full-screen flags hide the menu bar, which the shell would
  // otherwise lay over the main dialog's tabs.
  if (!createEmptyMenuBar(MenuBar::kHidden)) return focusFirst;
  loadSkin();
  if (list_.createIn(*this)) placeListWindow();
  layoutButton(layout_).setChecked(true);
  engine_.setGridMode(gridModeOf(layout_));
  loadNavigationTable(kNavigation);
  addCustomId(kListId);
  updatePageIndicator();
  return focusFirst;
}

// The grid buttons show the chosen grid with their pressed picture, so that the radio group
// says which one is on.
void CCameraListPage::loadSkin() {
  for (std::size_t index = 0; index < kButtonSkins.size(); ++index) {
    CImageButton& button = buttons_[index];
    if (!button.subclassDlgItem(kButtonSkins[index].id, *this)) continue;
    setImages(button, kButtonSkins[index].images);
    registerTransparentControl(button, "BUTTON");
  }
  loadPlayImages();
  for (std::size_t grid = kFirstGrid; grid < kFirstGrid + 3; ++grid) {
    const SkinNumbers& images = kButtonSkins[grid].images;
    buttons_[grid].setCheckedImages(images[2], images[1], images[2], images[3]);
    buttons_[grid].setCheckable(true);
  }
  for (std::size_t index = 0; index < texts_.size(); ++index) {
    if (texts_[index].subclassDlgItem(kTextIds[index], *this))
      registerTransparentControl(texts_[index], "STATIC");
  }
  if (nameBackdrop_.subclassDlgItem(kNameBackdropId, *this))
    nameBackdrop_.setImage(kNameBackdropImage);
}

void CCameraListPage::loadPlayImages() {
  setImages(buttons_[kPlay], orientation() == kPortrait ? kPlayPortrait : kPlayLandscape);
}

void CCameraListPage::drawBackgroundExtras(CDeviceContext& surface) {
  nameBackdrop_.drawOnParent(surface);
}

void CCameraListPage::onSize(WParam type, int cx, int cy) {
  CTabPage::onSize(type, cx, cy);
  placeListWindow();
  if (orientation() != previousOrientation()) loadPlayImages();
  if (!list_.handle()) return;
  engine_.videoWindowResized(list_.handle());
  // The cells were laid out anew for the new size: the selected one is enlarged again.
  if (ownsWall_) engine_.selectCell(engine_.videoWall().selectedCell());
  updatePageIndicator();
}

void CCameraListPage::placeListWindow() {
  const CWnd* placeholder = dlgItem(kPlaceholderId);
  if (placeholder == nullptr || !list_.handle()) return;
  const Rect place = fitFourByThree(screenToClient(placeholder->windowRect()));
  constexpr int kTallest = 1599;
  if (place.height() < 1 || place.height() > kTallest) return;
  list_.moveWindow(place, true);
  list_.invalidate(true);
}

bool CCameraListPage::onCommand(WParam wParam, LParam lParam) {
  if (hiWord(wParam) == BN_CLICKED) {
    switch (loWord(wParam)) {
      case kGrid2x2Id:
        setGridMode(kLayout2x2);
        break;
      case kGrid3x3Id:
        setGridMode(kLayout3x3);
        break;
      case kGrid4x4Id:
        setGridMode(kLayout4x4);
        break;
      case kPreviousPageId:
        turnPage(false);
        break;
      case kNextPageId:
        turnPage(true);
        break;
      case kRefreshId:
        refreshSnapshots();
        break;
      case kPlayId:
        playSelected();
        break;
      default:
        break;
    }
  }
  return CTabPage::onCommand(wParam, lParam);
}

void CCameraListPage::onTimer(uintptr_t id) {
  if (!liveCells_.onTimer(id)) CTabPage::onTimer(id);
}

bool CCameraListPage::preTranslateMessage(Msg& message) {
  static constexpr std::array<ButtonKey, 5> kKeys{{{VK_PRIOR, kPreviousPageId},
                                                   {VK_NEXT, kNextPageId},
                                                   {'2', kGrid2x2Id},
                                                   {'3', kGrid3x3Id},
                                                   {'4', kGrid4x4Id}}};
  return clickButtonForKey(message, kKeys) || CTabPage::preTranslateMessage(message);
}

intptr_t CCameraListPage::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != UM_SNAPSHOTS_FETCHED) return CTabPage::windowProc(message, wParam, lParam);
  showFetchedSnapshots();
  return 0;
}

bool CCameraListPage::customKeyHandler(const Msg& message, int controlId, bool& handled) {
  handled = false;
  if (controlId != kListId) return false;
  const int key = static_cast<int>(message.wParam);
  if (message.message == WM_KEYDOWN) list_.keyPressed(key);
  if (message.message == WM_KEYUP) handled = list_.keyReleased(key);
  return handled;
}

CWnd* CCameraListPage::customFocusTarget(int controlId) {
  return controlId == kListId ? &list_ : nullptr;
}

void CCameraListPage::onPageShown(int) {
  updatePageIndicator();
}

void CCameraListPage::setGridMode(int layout) {
  if (layout == layout_) return;
  layout_ = layout;
  engine_.setGridMode(gridModeOf(layout));
  // The selection is checked against the new grid and drawn enlarged in it.
  engine_.videoWall().refreshSelection();
  engine_.repaint();
  checkLayoutButton();
  pageChanged();
}

void CCameraListPage::checkLayoutButton() {
  for (int layout = kLayout2x2; layout <= kLayout4x4; ++layout)
    layoutButton(layout).setChecked(layout == layout_);
}

CImageButton& CCameraListPage::layoutButton(int layout) {
  return buttons_[kFirstGrid + static_cast<std::size_t>(layout - kLayout2x2)];
}

void CCameraListPage::turnPage(bool forward) {
  if (forward) {
    engine_.nextPage();
  } else {
    engine_.prevPage();
  }
  pageChanged();
}

void CCameraListPage::pageChanged() {
  updatePageIndicator();
  if (!ownsWall_) return;
  showMissingSnapshots();
  if (liveGrid_) liveCells_.follow(shownCameras());
}

void CCameraListPage::updatePageIndicator() {
  CWnd* focused = CWnd::focus();
  updatePagingButtons();
  CImageButton& previous = buttons_[kPrevious];
  CImageButton& next = buttons_[kNext];
  // A paging key that went dull hands the focus to the other one, or to the grid when both did.
  const auto focusInstead = [this](CImageButton& other) {
    if (other.isWindowEnabled()) {
      other.setFocus();
    } else {
      list_.setFocus();
    }
  };
  if (focused == &next && !next.isWindowEnabled()) {
    focusInstead(previous);
  } else if (focused == &previous && !previous.isWindowEnabled()) {
    focusInstead(next);
  }
  const CVideoWall::PageInfo page = engine_.videoWall().pageInfo();
  pageNumber_ = page.current;
  setText(kPageIndicatorId, std::to_string(page.current) + "/" + std::to_string(page.total));
  showSelectedName();
}

void CCameraListPage::updatePagingButtons() {
  const CVideoWall& wall = engine_.videoWall();
  buttons_[kNext].enableWindow(wall.hasNextPage());
  buttons_[kPrevious].enableWindow(wall.hasPrevPage());
}

bool CCameraListPage::isCamera(int channel) const {
  return channel >= 0 && static_cast<std::size_t>(channel) < session_.cameraCount();
}

void CCameraListPage::showSelectedName() {
  const CVideoWall& wall = engine_.videoWall();
  const int channel = wall.channelAtCell(wall.selectedCell());
  setText(kNameId,
          isCamera(channel) ? session_.camera(static_cast<std::size_t>(channel))->name() : "");
}

void CCameraListPage::setText(int id, const std::string& text) {
  if (CWnd* item = dlgItem(id)) item->setWindowText(text);
}

// The cells keep their pictures until the new ones come (showFetchedSnapshots).
void CCameraListPage::refreshSnapshots() {
  if (!session_.isConnected()) return;
  session_.fetchSnapshots();
  updatePageIndicator();
}

// The snapshots are stored in their cameras whatever the page shows; the cells show them while
// the page has the wall, except where the live grid plays the camera.
void CCameraListPage::showFetchedSnapshots() {
  for (const std::size_t index : session_.takeFetchedSnapshots()) {
    const auto channel = static_cast<int32_t>(index);
    if (!ownsWall_ || (liveGrid_ && liveCells_.isShown(channel))) continue;
    engine_.showSnapshot(session_.camera(index)->snapshot(), channel);
  }
}

// The snapshots of the cameras the page shows; those of the other pages come with their page
// (showMissingSnapshots), so that a recorder of hundreds of cameras costs a page's worth.
void CCameraListPage::showStoredSnapshots() {
  for (const int32_t channel : shownCameras())
    engine_.showSnapshot(session_.camera(static_cast<std::size_t>(channel))->snapshot(), channel);
  engine_.videoWall().setChannelCount(static_cast<int>(session_.cameraCount()));
}

// The wall keeps the pictures of so many channels only: paging through more cameras brings
// cells whose snapshot it let go.
void CCameraListPage::showMissingSnapshots() {
  for (const int32_t channel : shownCameras()) {
    if (engine_.pictureWidth(channel) < 0)
      engine_.showSnapshot(session_.camera(static_cast<std::size_t>(channel))->snapshot(), channel);
  }
}

// The main dialog (the tab bar's parent) takes the request and frees it.
void CCameraListPage::playSelected() {
  const CVideoWall& wall = engine_.videoWall();
  playedCell_ = wall.selectedCell();
  const int channel = wall.channelAtCell(playedCell_);
  if (isCamera(channel)) {
    playedPage_ = pageNumber_;
    const CCamera& camera = *session_.camera(static_cast<std::size_t>(channel));
    auto request = std::make_unique<PlayRequest>(
        PlayRequest{static_cast<std::size_t>(channel), camera.cameraId()});
    CWnd* tabBar = parent();
    CWnd* mainDialog = tabBar != nullptr ? tabBar->parent() : nullptr;
    if (mainDialog == nullptr ||
        !mainDialog->postMessage(UM_SHOW_PAGES, kLiveTabSet,
                                 reinterpret_cast<LParam>(request.get()))) {
      return;
    }
    request.release();
    playedChannel_ = channel;
    ownsWall_ = false;
    if (liveGrid_) liveCells_.handOver(channel);
    return;
  }
  const WindowHandle focused = CWindowSystem::current().focus();
  MessageBox(handle(), resourceString(kNoCameraText), resourceString(kErrorCaption), MB_ICONERROR);
  if (CWnd* back = CWnd::fromHandle(focused)) back->setFocus();
}

void CCameraListPage::activateList() {
  engine_.attachVideoWindow(list_.handle(), false);
  engine_.setOverlayHooks(
      [this](CDeviceContext& dc, const WallLayout& layout) { list_.drawOverlay(dc, layout); }, {});
  hooked_ = true;
  if (!session_.isConnected()) return;
  layoutButton(layout_).setChecked(true);
  engine_.setGridMode(gridModeOf(layout_));
  CVideoWall& wall = engine_.videoWall();
  engine_.selectCell(playedCell_);
  wall.setPage(playedPage_ - 1);
  wall.resetZoom(wall.channelAtCell(playedCell_));
  showStoredSnapshots();
  // The main dialog focused the grid before: it shows a selection as a focused grid does.
  if (list_.focused()) list_.selectFirstCellIfNone();
  ownsWall_ = true;
  pageChanged();
}

bool CCameraListPage::reopenLiveChannel(int32_t channel) {
  if (ownsWall_) liveCells_.reopen(channel);
  return true;
}

std::vector<int32_t> CCameraListPage::shownCameras() const {
  const CVideoWall& wall = engine_.videoWall();
  std::vector<int32_t> shown;
  for (int cell = 0; cell < CVideoWall::cellCount(wall.mode()); ++cell) {
    const int channel = wall.channelAtCell(cell);
    if (isCamera(channel)) shown.push_back(channel);
  }
  return shown;
}

}  // namespace pocketeye
