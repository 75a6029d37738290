#include "app/mobile_dlg.h"

#include <memory>

#include "base/translation.h"
#include "controls/message_box.h"
#include "media/channel_engine.h"
#include "pages/play_request.h"
#include "protocol/session_controller.h"
#include "store/settings.h"
#include "textsession/kick_notice.h"
#include "textsession/text_session.h"
#include "windowing/ui_trace.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using SkinImageNumbers = std::array<uint16_t, 4>;  // normal, focus, pressed, disabled

struct TabSkin {
  SkinImageNumbers landscape;
  SkinImageNumbers portrait;
};

constexpr TabSkin kCameraListTab{{630, 629, 628, 627}, {663, 662, 661, 660}};
constexpr TabSkin kLiveViewTab{{638, 637, 636, 635}, {671, 670, 669, 668}};
constexpr TabSkin kIoTab{{634, 633, 632, 631}, {667, 666, 665, 664}};
constexpr TabSkin kServerTab{{646, 645, 644, 643}, {659, 658, 657, 656}};
constexpr SkinImageNumbers kLogOutImages{642, 641, 640, 639};

constexpr std::array<const char*, 3> kTabTexts{"0", "1", "2"};
constexpr int kFirstTab = 0;
constexpr int kLastTab = 2;

std::string cameraName(CSessionController& session, int32_t channel) {
  const bool known = channel >= 0 && static_cast<std::size_t>(channel) < session.cameraCount();
  const CCamera* camera = known ? session.camera(static_cast<std::size_t>(channel)) : nullptr;
  if (camera != nullptr && !camera->name().empty()) return camera->name();
  return trf("Camera {0}", channel + 1);
}

CDesktopNotices::Tell tellTo(CDesktopNotifier* notifier) {
  return [notifier](DesktopNotice notice) {
    if (notifier != nullptr) notifier->notify(std::move(notice));
  };
}

std::array<std::optional<CSkinImage>, 4> loadTabImages(const TabSkin& skin, bool landscape) {
  const SkinImageNumbers& numbers = landscape ? skin.landscape : skin.portrait;
  std::array<std::optional<CSkinImage>, 4> images;
  for (std::size_t state = 0; state < images.size(); ++state)
    images[state] = loadSkinImageResource(numbers[state]);
  return images;
}

}  // namespace

CMobileDlg::CMobileDlg(CSessionController& session, CChannelEngine& engine,
                       CTextSession& textSession, const Settings& settings,
                       CDesktopNotifier* notifier)
    : CSizeAwareDlg(kPortraitTemplate),
      session_(session),
      engine_(engine),
      textSession_(textSession),
      cameraList_(session, engine, settings.liveGrid()),
      liveView_(session, engine, textSession, settings.snapshotFolder(),
                settings.recordingFolder()),
      io_(session),
      serverInfo_(session),
      supervisor_(*this, [this](int32_t channel) { return reopenChannel(channel); }),
      notices_(
          *this, tellTo(notifier), [] { return CWindowSystem::current().programAway(); },
          [&engine](int32_t channel) {
            return engine.channelStatus(channel) == CChannelEngine::kStatusLive;
          },
          [&session](int32_t channel) { return cameraName(session, channel); },
          [&session] { return session.address(); }),
      relogin_(settings.relogin()) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setBackground(kBackgroundBitmap, kStretchBackground);
  setFullScreenFlags(kFullScreenFlags);
  setKeyNavigation(true);
}

CMobileDlg::~CMobileDlg() {
  textSession_.setNotificationWindow({});
  destroyWindow();
}

// The focus is placed by the list set's first tab, not on the dialog's first tab stop.
bool CMobileDlg::onInitDialog() {
  CSizeAwareDlg::onInitDialog();
  createPages();
  bindControls();
  showWindow(SW_MINIMIZE);
  sendMessage(UM_SHOW_PAGES, kListTabSet, 0);
  CWindowSystem::current().bringToForeground(handle());
  listenToNotices();
  addCustomId(kLogOutId);
  setWindowText(kTitle);
  if (resumeAt_) comeBackTo(*resumeAt_);
  return false;
}

// The recorder may list its cameras in another order after a restart: the played camera is
// found again by its ID.
void CMobileDlg::comeBackTo(const SessionPlace& place) {
  if (place.played) {
    for (std::size_t index = 0; index < session_.cameraCount(); ++index) {
      if (session_.camera(index)->cameraId() != place.played->cameraId) continue;
      sendMessage(UM_SHOW_PAGES, kLiveTabSet,
                  reinterpret_cast<LParam>(new PlayRequest{index, place.played->cameraId}));
      break;
    }
  }
  if (place.tab <= 0 || place.tab >= tabBar_.tabCount()) return;
  tabBar_.selectTab(place.tab);
  tabBar_.focusRememberedWindow();
}

void CMobileDlg::createPages() {
  preparePage(cameraList_, true);
  preparePage(liveView_, true);
  preparePage(io_, true);
  preparePage(serverInfo_, false);
}

void CMobileDlg::preparePage(CTabPage& page, bool keyNavigation) {
  page.setFullScreenFlags(kPageFullScreenFlags);
  page.setBackground(kBackgroundBitmap, kStretchBackground);
  page.setKeyNavigation(keyNavigation);
  page.createModeless(*this);
}

void CMobileDlg::bindControls() {
  if (logOut_.subclassDlgItem(kLogOutId, *this)) {
    loadLogOutImages();
    registerTransparentControl(logOut_, "BUTTON");
  }
  if (tabBar_.subclassDlgItem(kTabBarId, *this)) {
    registerTransparentControl(tabBar_, "TABCTRL");
    // The tab bar spans the dialog: the log-out key must lie above it to be seen and tapped.
    tabBar_.placeBelow(logOut_);
  }
}

void CMobileDlg::loadLogOutImages() {
  logOut_.setImages(kLogOutImages[0], kLogOutImages[1], kLogOutImages[2], kLogOutImages[3]);
}

void CMobileDlg::listenToNotices() {
  textSession_.setNotificationWindow(handle());
  engine_.setNotifyWindow(handle());
}

intptr_t CMobileDlg::windowProc(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case UM_SHOW_PAGES:
      showPages(wParam, lParam);
      return 0;
    case UM_KICKED:
      onKicked(static_cast<int32_t>(lParam));
      return 0;
    case WM_CHANNEL_LOST:
      if (kicked_) return 0;
      supervisor_.channelLost(static_cast<int32_t>(wParam));
      notices_.channelLost(static_cast<int32_t>(wParam));
      return 0;
    case WM_CLOSE:
      endDialog(IDCANCEL);
      return 0;
    default:
      return CSizeAwareDlg::windowProc(message, wParam, lParam);
  }
}

bool CMobileDlg::onCommand(WParam wParam, LParam lParam) {
  if (hiWord(wParam) == BN_CLICKED && loWord(wParam) == kLogOutId) {
    endSession();
    return true;
  }
  return CSizeAwareDlg::onCommand(wParam, lParam);
}

// The recorder's events arrive with other values; they leave the tabs as they are, where
// emptying the tab bar would leave the user on a blank screen, and are told to the desktop.
void CMobileDlg::showPages(WParam tabSet, LParam request) {
  if (tabSet != kListTabSet && tabSet != kLiveTabSet) {
    notices_.recorderEvent(static_cast<int32_t>(tabSet));
    return;
  }
  const std::unique_ptr<PlayRequest> play(reinterpret_cast<PlayRequest*>(request));
  removeAllTabs();
  addTabSet(tabSet == kListTabSet ? TabSet::kList : TabSet::kLive);
  tabBar_.focusRememberedWindow();
  onSize(SIZE_RESTORED, clientRect().width(), clientRect().height());
  if (tabSet == kLiveTabSet) {
    // The played camera's own I/O device, when it has one.
    if (play) io_.selectDeviceById(play->cameraId);
    if (play && play->cameraIndex < session_.cameraCount())
      liveView_.startCamera(static_cast<int>(play->cameraIndex), kLiveProfile, false);
    return;
  }
  supervisor_.clear();
  cameraList_.activateList();
}

void CMobileDlg::removeAllTabs() {
  for (int tab = tabBar_.tabCount() - 1; tab >= 0; --tab) {
    if (CTabPage* page = tabBar_.pageAt(tab)) page->showWindow(SW_HIDE);
    tabBar_.removePage(tab, false);
  }
  tabSet_ = TabSet::kNone;
}

void CMobileDlg::addTabSet(TabSet set) {
  const bool landscape = orientation() == kLandscape;
  const std::array<std::pair<CTabPage*, const TabSkin*>, 3> tabs{{
      {set == TabSet::kList ? static_cast<CTabPage*>(&cameraList_) : &liveView_,
       set == TabSet::kList ? &kCameraListTab : &kLiveViewTab},
      {&io_, &kIoTab},
      {&serverInfo_, &kServerTab},
  }};
  for (std::size_t tab = 0; tab < tabs.size(); ++tab) {
    TabPageRecord record;
    record.tabValue = static_cast<int>(tab);
    record.info.page = tabs[tab].first;
    record.info.images = loadTabImages(*tabs[tab].second, landscape);
    record.info.rect = tabRectangle(tab);
    tabBar_.addPage(kTabTexts[tab], std::move(record));
  }
  tabSet_ = set;
  CUiTrace::tabs(set == TabSet::kList ? "list" : "live");
}

// Where the hidden key of the tab lies, in the tab bar's client coordinates.
Rect CMobileDlg::tabRectangle(std::size_t tab) const {
  const CWnd* marker = dlgItem(kTabRectangleIds[tab]);
  return marker != nullptr ? tabBar_.screenToClient(marker->windowRect()) : Rect{};
}

void CMobileDlg::onSize(WParam type, int cx, int cy) {
  CSizeAwareDlg::onSize(type, cx, cy);
  if (!tabBar_.handle()) return;
  placeTabs();
  if (orientation() != previousOrientation()) loadLogOutImages();
}

// The tabs follow the hidden keys of the orientation's template; the tab images stay those of
// the orientation the set was built in. The tab bar lays its pages out anew even when its own
// size stayed.
void CMobileDlg::placeTabs() {
  for (std::size_t tab = 0; tab < kTabRectangleIds.size(); ++tab)
    tabBar_.setTabRect(static_cast<int>(tab), tabRectangle(tab));
  const Rect bar = screenToClient(tabBar_.windowRect());
  tabBar_.moveWindow(bar, true);
  tabBar_.sendMessage(WM_SIZE, SIZE_RESTORED,
                      static_cast<LParam>(makeWParam(static_cast<uint16_t>(bar.width()),
                                                     static_cast<uint16_t>(bar.height()))));
}

void CMobileDlg::onTimer(uintptr_t id) {
  if (!supervisor_.onTimer(id)) notices_.onTimer(id);
}

void CMobileDlg::onSetFocus(WindowHandle) {
  if (logOut_.handle()) logOut_.setFocus();
}

bool CMobileDlg::customKeyHandler(const Msg& message, int controlId, bool& handled) {
  handled = false;
  if (controlId != kLogOutId) return false;
  const int key = static_cast<int>(message.wParam);
  const bool down = message.message == WM_KEYDOWN;
  // The log-out button clicks itself on Enter.
  if (key == VK_RETURN) {
    handled = true;
    return false;
  }
  if (!down) return false;
  if (key == VK_LEFT || key == VK_RIGHT) {
    tabBar_.selectTab(key == VK_LEFT ? kLastTab : kFirstTab);
    tabBar_.setFocus();
    handled = true;
    return true;
  }
  if (key == VK_UP || key == VK_DOWN) {
    handled = true;
    return true;
  }
  return false;
}

// A second notice while the first one is being told (the recorder closes the text channel
// after a kick) would only stack a misleading second message on the first.
void CMobileDlg::onKicked(int32_t reason) {
  if (kicked_) return;
  kicked_ = true;
  leftAt_ = placeNow();
  quietSession();
  if (liveView_.fullScreen()) liveView_.setFullScreen(false);
  // The clip is finished before the user is told: the session it belonged to is over.
  liveView_.stopRecording();
  const std::string reasonText = tr(kickNoticeText(reason));
  notices_.kicked(reasonText);
  const std::string text = reasonText + "(" + tr("Server") + ": " + session_.address() + ")";
  MessageBox(handle(), text, "", MB_ICONERROR);
  const bool lost = reason == CTextSession::kNoticeNoKeepAliveAnswer ||
                    reason == CTextSession::kNoticeConnectionLost;
  endSession(relogin_ && lost ? kLogInAgain : IDOK);
}

SessionPlace CMobileDlg::placeNow() {
  SessionPlace place;
  place.tab = tabBar_.curSel();
  const int played = liveView_.currentCamera();
  if (tabSet_ == TabSet::kLive && played >= 0) {
    const auto index = static_cast<std::size_t>(played);
    place.played = PlayRequest{index, session_.camera(index)->cameraId()};
  }
  return place;
}

// Nothing more goes out under a session the recorder has ended, or no longer knows, while the
// user reads why: the polls stop and lost channels are opened no more (WM_CHANNEL_LOST is not
// heard from now on); a broken picture stays "Disconnect". Leaving full screen would open the
// camera again in the page's profile, so that camera is let go first.
void CMobileDlg::quietSession() {
  io_.stopPolling();
  supervisor_.clear();
  if (liveView_.fullScreen()) liveView_.endSession();
}

// The poller goes first, so that it asks nothing more of a session that ends. The live view lets
// go of the text channel the logout closes. A refused logout ends the session all the same.
void CMobileDlg::endSession(int result) {
  io_.stopPolling();
  liveView_.endSession();
  static_cast<void>(session_.logout());
  endDialog(result);
}

// A live grid opens its cells again itself and keeps the grid and page the user chose; a
// channel it let go when the live view took over stays closed, so that it cannot take the live
// view's one cell. Without the live grid, and for the played camera, the channel gets the one
// cell.
bool CMobileDlg::reopenChannel(int32_t channel) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= session_.cameraCount()) return true;
  if (cameraList_.liveGrid()) {
    if (tabSet_ == TabSet::kList) return cameraList_.reopenLiveChannel(channel);
    if (channel != cameraList_.playedChannel()) return true;
  }
  const CCamera& camera = *session_.camera(static_cast<std::size_t>(channel));
  if (!engine_.queueOpenChannel(session_.sessionNumber(), channel, camera.streamUrl(),
                                session_.port(), liveView_.audioOn(), true)) {
    return false;
  }
  engine_.setGridMode(0);
  engine_.videoWall().setPage(channel);
  return true;
}

}  // namespace pocketeye
