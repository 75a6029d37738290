#include "pages/live_view_page.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "base/translation.h"
#include "controls/message_box.h"
#include "media/channel_engine.h"
#include "pages/camera_list_page.h"
#include "pages/play_request.h"
#include "protocol/session_controller.h"
#include "recording/clip_recorder.h"
#include "shell/shell.h"
#include "textsession/text_session.h"
#include "ui/safe_file_name.h"
#include "ui/snapshot_dlg.h"
#include "windowing/ui_trace.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using Live = CLiveViewPage;

// In the order of the page's PTZ buttons.
constexpr std::array<ImageButtonSkin, 11> kPtzSkins{{
    {Live::kUpLeftId, {574, 573, 572, 571}},     // camera_play_ptz_lu
    {Live::kUpId, {591, 590, 589, 588}},         // camera_play_ptz_up
    {Live::kUpRightId, {587, 586, 585, 584}},    // camera_play_ptz_ru
    {Live::kLeftId, {570, 569, 568, 567}},       // camera_play_ptz_left
    {Live::kHomeId, {562, 561, 560, 559}},       // camera_play_ptz_home
    {Live::kRightId, {583, 582, 581, 580}},      // camera_play_ptz_right
    {Live::kDownLeftId, {566, 565, 564, 563}},   // camera_play_ptz_ld
    {Live::kDownId, {557, 556, 555, 554}},       // camera_play_ptz_down
    {Live::kDownRightId, {579, 578, 577, 576}},  // camera_play_ptz_rd
    {Live::kZoomInId, {599, 598, 597, 596}},     // camera_play_zoon_in
    {Live::kZoomOutId, {603, 602, 601, 600}},    // camera_play_zoon_out
}};

// In the order of the page's other buttons.
constexpr std::array<ImageButtonSkin, 6> kButtonSkins{{
    {Live::kGoId, {551, 550, 549, 548}},          // camera_play_go
    {Live::kAudioId, {538, 537, 536, 535}},       // camera_play_audio_mute
    {Live::kDigitalPtzId, {575, 558, 553, 552}},  // camera_play_ptz
    {Live::kSnapshotId, {595, 594, 593, 592}},    // camera_play_snapshop
    {Live::kFullScreenId, {547, 546, 545, 544}},  // camera_play_fullscreen
    {Live::kBackId, {543, 542, 541, 540}},        // camera_play_back
}};
// This index and the next point into both kButtonSkins and buttons_, so reordering the skins means
// changing them too.
constexpr std::size_t kAudioButton = 1;
constexpr std::size_t kDigitalButton = 2;
constexpr std::array<uint16_t, 4> kAudioOnImages{539, 534, 533, 532};  // camera_play_audio
// camera_play_ptz while digital PTZ is on: the normal and pressed pictures change places.
constexpr std::array<uint16_t, 4> kDigitalOnImages{553, 558, 575, 552};

// The pad keys less Home, and the zoom keys.
constexpr std::array<int, 10> kPadIds{
    Live::kUpLeftId,   Live::kUpId,   Live::kUpRightId,   Live::kLeftId,   Live::kRightId,
    Live::kDownLeftId, Live::kDownId, Live::kDownRightId, Live::kZoomInId, Live::kZoomOutId};
// These follow the stream alone. Go is left out because it also needs a camera with PTZ, and Back
// because it must stay usable when no stream is live.
constexpr std::array<int, 4> kAlwaysFollowingIds{Live::kAudioId, Live::kSnapshotId,
                                                 Live::kFullScreenId, Live::kDigitalPtzId};

struct WordsEntry {
  int id;
  Live::PtzWords words;
};

// A diagonal moves both axes and so ends with TiltPanStop, while a straight move stops just its
// own axis. Home has one word for both, so press and release each send it.
constexpr std::array<WordsEntry, 11> kWords{{
    {Live::kUpLeftId, {"UpLeft", "TiltPanStop"}},
    {Live::kUpId, {"TiltUp", "TiltStop"}},
    {Live::kUpRightId, {"UpRight", "TiltPanStop"}},
    {Live::kLeftId, {"PanLeft", "PanStop"}},
    {Live::kRightId, {"PanRight", "PanStop"}},
    {Live::kDownLeftId, {"DownLeft", "TiltPanStop"}},
    {Live::kDownId, {"TiltDown", "TiltStop"}},
    {Live::kDownRightId, {"DownRight", "TiltPanStop"}},
    {Live::kZoomInId, {"ZoomTele", "ZoomStop"}},
    {Live::kZoomOutId, {"ZoomWide", "ZoomStop"}},
    {Live::kHomeId, {"Home", "Home"}},
}};

// In a row of kNavigation these two stand where a direction leads to no other control of the page.
constexpr int S = NAV_SWALLOW;
constexpr int P = NAV_PARENT;

// left, right, up, down; portrait first, then landscape.
constexpr NavigationEntry kNavigation[] = {
    {1042, S, 1041, S, 1045},       {1041, 1042, 1036, S, 1031}, {1036, 1041, 1102, S, 1030},
    {1102, 1036, 1032, S, 1099},    {1045, S, 1031, 1042, P},    {1031, 1045, 1030, 1041, P},
    {1030, 1031, 1099, 1036, P},    {1099, 1030, 1035, 1102, P}, {1032, 1102, 1033, S, 1035},
    {1033, 1032, 1034, S, 1044},    {1034, 1033, S, S, 1037},    {1035, 1102, 1044, 1032, 1038},
    {1044, 1035, 1037, 1033, 1039}, {1037, 1044, S, 1034, 1040}, {1038, 1099, 1039, 1035, P},
    {1039, 1038, 1040, 1044, P},    {1040, 1039, S, 1037, P},

    {1042, S, 1041, 1038, 1102},    {1041, 1042, S, 1040, 1036}, {1036, 1102, S, 1041, 1031},
    {1102, S, 1036, 1042, 1045},    {1045, S, 1031, 1102, 1099}, {1031, 1045, S, 1036, 1030},
    {1030, 1099, S, 1031, P},       {1099, S, 1030, 1045, P},    {1032, S, 1033, S, 1035},
    {1033, 1032, 1034, S, 1044},    {1034, 1033, S, S, 1037},    {1035, S, 1044, 1032, 1038},
    {1044, 1035, 1037, 1033, 1039}, {1037, 1044, S, 1034, 1040}, {1038, S, 1039, 1035, 1042},
    {1039, 1038, 1040, 1044, 1042}, {1040, 1039, S, 1037, 1041},
};

// The camera's name takes what the file name leaves beside the time and ".jpg".
constexpr std::size_t kTimeBytes = 16;  // "Invalid DateTime", the longest
// With a NAME_MAX of 255 this leaves 255 - 16 - 4 = 235 bytes. A valid time takes 14 digits, so
// the longest ordinary file name is 235 + 14 + 4 = 253 bytes.
constexpr std::size_t kNameBytes = NAME_MAX - kTimeBytes - 4;

constexpr int64_t kMsPerSecond = 1000;

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The screen is asked anew at each call, so the answer is right after a turn as well. A square
// screen counts as landscape.
bool screenIsPortrait() {
  const Size screen = CWindowSystem::current().screen();
  return screen.cy > screen.cx;
}

// Only the orientation is marked in fields, so the rest of the mode is not part of the request.
// The outcome is not returned; keepLandscape finds it out by asking screenIsPortrait again.
void turnDisplay(uint32_t orientation, uint32_t flags) {
  DisplayMode mode;
  mode.fields = DM_DISPLAYORIENTATION;
  mode.displayOrientation = orientation;
  ChangeDisplaySettingsEx(mode, flags);
}

}  // namespace

// An ID outside the table gives nullopt, which ptzPress and ptzRelease take as nothing to do.
std::optional<CLiveViewPage::PtzWords> CLiveViewPage::ptzWords(int controlId) {
  for (const WordsEntry& entry : kWords) {
    if (entry.id == controlId) return entry.words;
  }
  return std::nullopt;
}

// strftime runs only if localtime_r filled the time. If either fails, stamp holds nothing usable
// and kInvalidTime takes its place. The extension is not added here.
std::string CLiveViewPage::snapshotName(const std::string& cameraName, std::time_t when) {
  std::tm local{};
  char stamp[32];
  const bool formatted = localtime_r(&when, &local) != nullptr &&
                         std::strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local) != 0;
  return safeFileName(cameraName, kNameBytes) + (formatted ? stamp : kInvalidTime);
}

CLiveViewPage::CLiveViewPage(CSessionController& session, CChannelEngine& engine,
                             const CTextSession& textSession, std::filesystem::path snapshotFolder,
                             std::filesystem::path recordingFolder)
    : CTabPage(kPortraitTemplate),
      session_(session),
      engine_(engine),
      snapshotFolder_(std::move(snapshotFolder)),
      recordingFolder_(std::move(recordingFolder)),
      textSession_(textSession) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setFirstFocusId(kPortrait, kBackId);
  setFirstFocusId(kLandscape, kBackId);
  setLastFocusId(kPortrait, kSnapshotId);
  setLastFocusId(kLandscape, kBackId);
}

// The engine must not call back into a page that is gone.
CLiveViewPage::~CLiveViewPage() {
  clearOverlayHooks();
  destroyWindow();
  stopRecording();
}

bool CLiveViewPage::onInitDialog() {
  const bool focusFirst = CTabPage::onInitDialog();
  pictureText_.emplace(CWindowSystem::current().fonts());
  recordingMark_.emplace(CWindowSystem::current().fonts());
  loadSkin();
  createWindows();
  presetMenuResource_ = CMenu::load(kPresetMenuId);
  fullScreenWindow_.showWindow(SW_HIDE);
  videoWindow_.showWindow(SW_SHOW);
  loadNavigationTable(kNavigation);
  enablePlayControls(false);
  return focusFirst;
}

void CLiveViewPage::loadSkin() {
  // Skins and buttons are matched by index, so both arrays must keep the same order and length.
  // These buttons report presses and releases to the listener, since a held key has to repeat; the
  // others need only their click.
  for (std::size_t index = 0; index < kPtzSkins.size(); ++index) {
    if (bindImageButton(ptzButtons_[index], kPtzSkins[index])) ptzButtons_[index].setListener(this);
  }
  for (std::size_t index = 0; index < kButtonSkins.size(); ++index)
    bindImageButton(buttons_[index], kButtonSkins[index]);
  CImageButton& audio = buttons_[kAudioButton];
  audio.setCheckedImages(kAudioOnImages[0], kAudioOnImages[1], kAudioOnImages[2],
                         kAudioOnImages[3]);
  audio.setCheckable(true);
  // The check comes from the field, so a dialog that is created again shows the mode as it stands.
  audio.setChecked(audioOn_);
  CImageButton& digital = buttons_[kDigitalButton];
  digital.setCheckedImages(kDigitalOnImages[0], kDigitalOnImages[1], kDigitalOnImages[2],
                           kDigitalOnImages[3]);
  digital.setCheckable(true);
  digital.setChecked(digitalPtz_);
}

void CLiveViewPage::createWindows() {
  videoWindow_.setGestures(this);
  videoWindow_.create("LiveViewWnd", "LiveView Window", WS_CHILD | WS_VISIBLE, {0, 0, 228, 171},
                      this, CLiveViewWnd::kId);
  fullScreenWindow_.create(*this);
}

void CLiveViewPage::onDestroy() {
  CTabPage::onDestroy();
  // With nothing playing currentCamera_ is -1 and the call returns at once.
  stopCamera(currentCamera_);
  clearOverlayHooks();
}

void CLiveViewPage::endSession() {
  stopCamera(currentCamera_);
  // Taken under the engine's display lock: once it returns, no paint still draws the text.
  clearOverlayHooks();
  shownPictureText_.reset();
}

// The flag lets the destructor, onDestroy and endSession each call this in whatever order they
// come; only the first call after an installation reaches the engine.
void CLiveViewPage::clearOverlayHooks() {
  if (!hooksInstalled_) return;
  engine_.setOverlayHooks({}, {});
  hooksInstalled_ = false;
}

void CLiveViewPage::onSize(WParam type, int cx, int cy) {
  CTabPage::onSize(type, cx, cy);
  if (fullScreen_) return;
  // Skipped in full screen, where the picture belongs to fullScreenWindow_; setFullScreen reports
  // the page's video window to the engine on the way back.
  fitVideoWindow();
  if (videoWindow_.handle()) engine_.videoWindowResized(videoWindow_.handle());
}

void CLiveViewPage::fitVideoWindow() {
  const CWnd* area = dlgItem(kVideoAreaId);
  if (area == nullptr || !videoWindow_.handle()) return;
  // As the camera list fits its list window.
  const Rect fitted = CCameraListPage::fitFourByThree(screenToClient(area->windowRect()));
  constexpr int kTallest = 1599;
  // A height outside 1 to 1599 leaves the window as it was, for example when the area has
  // collapsed to 0.
  if (fitted.height() >= 1 && fitted.height() <= kTallest) videoWindow_.moveWindow(fitted, true);
}

// The camera is looked up at each use instead of being kept as a pointer. The result is null both
// when nothing plays and when the session's list has become shorter than the index, so callers
// must test it.
CCamera* CLiveViewPage::playingCamera() const {
  if (currentCamera_ < 0 || static_cast<std::size_t>(currentCamera_) >= session_.cameraCount())
    return nullptr;
  return session_.camera(static_cast<std::size_t>(currentCamera_));
}

void CLiveViewPage::startCamera(int camera, const std::string& profile, bool keepWindow) {
  if (camera < 0 || static_cast<std::size_t>(camera) >= session_.cameraCount()) return;
  // A recording is of the camera that plays.
  if (camera != recordingCamera_) stopRecording();
  currentCamera_ = camera;
  CCamera& played = *session_.camera(static_cast<std::size_t>(camera));
  paintedChannel_ = camera;
  paintedCameraId_ = played.cameraId();
  if (!keepWindow) {
    engine_.attachVideoWindow(videoWindow_.handle(), false);
    engine_.setOverlayHooks(
        [this](CDeviceContext& dc, const WallLayout& layout) {
          drawPictureText(dc, layout, false);
          drawRecordingMark(dc, layout, false);
        },
        {});
    hooksInstalled_ = true;
  }
  engine_.setGridMode(0);
  engine_.videoWall().setPage(camera);
  played.selectProfile(profile, 0);
  engine_.requestOpenChannel(session_.sessionNumber(), camera, played.streamUrl(), session_.port(),
                             true, audioOn_, true);
  cameraHasPtz_ = played.isPtz();
  controlsEnabled_ = false;
  enablePlayControls(false);
  streamTimerRunning_ = setTimer(kStreamTimer, kTimerPeriodMs);
}

void CLiveViewPage::stopCamera(int camera) {
  stopRecording();
  closeChannel(camera);
}

// The channel only: full screen plays the same camera on again, and its recording goes on.
void CLiveViewPage::closeChannel(int camera) {
  if (camera < 0) return;
  engine_.requestCloseChannel(camera);
  currentCamera_ = -1;
  paintedChannel_ = -1;
  controlsEnabled_ = false;
  if (!streamTimerRunning_) return;
  enableControl(kHomeId, false);
  for (const int id : kPadIds)
    enableControl(id, digitalPtz_);
  killTimer(kStreamTimer);
  streamTimerRunning_ = false;
}

// A control that dlgItem does not find is passed over, so callers can run through whole ID lists
// whichever template is in use.
void CLiveViewPage::enableControl(int id, bool enable) {
  if (CWnd* control = dlgItem(id)) control->enableWindow(enable);
}

// Home is separate from the pad because digital PTZ uses the arrows and zoom keys without it.
void CLiveViewPage::enablePad(bool pad, bool home) {
  for (const int id : kPadIds)
    enableControl(id, pad);
  enableControl(kHomeId, home);
}

// For a camera without PTZ the pad is off, but switching to digital PTZ turns it on without Home.
// Go depends on the camera and not on the mode, as presets always go to the camera.
void CLiveViewPage::enablePlayControls(bool on) {
  if (!on) {
    enablePad(false, false);
  } else if (digitalPtz_) {
    enablePad(true, false);
  } else {
    enablePad(cameraHasPtz_, cameraHasPtz_);
  }
  enableControl(kGoId, on && cameraHasPtz_);
  for (const int id : kAlwaysFollowingIds)
    enableControl(id, on);
}

// The focus usually sits on a child control, so the search climbs the parents until it meets this
// page. No focus at all gives false.
bool CLiveViewPage::focusIsHere() const {
  const CWnd* focused = CWnd::focus();
  for (const CWnd* window = focused; window != nullptr; window = window->parent()) {
    if (window == this) return true;
  }
  return false;
}

// Works on changes only: a channel that stays live enables the controls once, not at every 50 ms
// tick, and one that breaks disables them once.
void CLiveViewPage::watchStream() {
  const int32_t status = engine_.channelStatus(currentCamera_);
  if (status == CChannelEngine::kStatusLive && !controlsEnabled_) {
    enablePlayControls(true);
    controlsEnabled_ = true;
    CUiTrace::state("playControls", true);
  } else if (status != CChannelEngine::kStatusLive && controlsEnabled_) {
    // Disabling the focused control would leave the page without a focus; the focus stays
    // where it is when the user is on another page or in full screen.
    const bool hadFocus = focusIsHere();
    enablePlayControls(false);
    controlsEnabled_ = false;
    CUiTrace::state("playControls", false);
    // Back can take the focus because enablePlayControls never disables it.
    if (hadFocus) {
      if (CWnd* back = dlgItem(kBackId)) back->setFocus();
    }
  }
}

// A still picture is composed again only now and then: a new or expired text asks for the next
// tick, so that it shows or goes at once.
void CLiveViewPage::watchPictureText() {
  std::optional<TransactionText> now;
  if (currentCamera_ >= 0) now = textSession_.transactionText(paintedCameraId_);
  if (now == shownPictureText_) return;
  shownPictureText_ = std::move(now);
  engine_.repaint();
}

void CLiveViewPage::onTimer(uintptr_t id) {
  if (id == kStreamTimer) {
    watchStream();
    watchPictureText();
    watchRecording();
  }
  if (id == kDigitalTimer) stepDigitalPtz();
  CTabPage::onTimer(id);
}

bool CLiveViewPage::onCommand(WParam wParam, LParam lParam) {
  const int id = loWord(wParam);
  if (hiWord(wParam) == BN_CLICKED) {
    switch (id) {
      case kAudioId:
        toggleAudio();
        return true;
      case kDigitalPtzId:
        toggleDigitalPtz();
        return true;
      case kGoId:
        askForPresets();
        return true;
      case kSnapshotId:
        takeSnapshot();
        return true;
      case kFullScreenId:
        setFullScreen(true);
        return true;
      case kBackId:
        back();
        return true;
      default:
        break;
    }
  }
  if (CPresetMenu::isPresetCommand(id)) {
    choosePreset(id);
    return true;
  }
  return CTabPage::onCommand(wParam, lParam);
}

// The record key, and S and M for the snapshot and the audio as their keys do, wherever the focus
// is on the page; a key with Ctrl is another's.
bool CLiveViewPage::preTranslateMessage(Msg& message) {
  if (message.message == WM_KEYDOWN &&
      static_cast<int>(message.wParam) == FullScreenOwner::kRecordKey && focusIsHere() &&
      !CWindowSystem::current().isKeyDown(VK_CONTROL)) {
    toggleRecording();
    return true;
  }
  static constexpr std::array<ButtonKey, 2> kKeys{{{'S', kSnapshotId}, {'M', kAudioId}}};
  return clickButtonForKey(message, kKeys) || CTabPage::preTranslateMessage(message);
}

intptr_t CLiveViewPage::windowProc(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case UM_ATTACH_FULLSCREEN:
      attachFullScreen();
      return 0;
    case UM_REQUEST_ANSWERED:
      presetsArrived();
      audioSwitched();
      return 0;
    default:
      return CTabPage::windowProc(message, wParam, lParam);
  }
}

void CLiveViewPage::back() {
  digitalPtz_ = false;
  audioOn_ = false;
  buttons_[kDigitalButton].setChecked(false);
  buttons_[kAudioButton].setChecked(false);
  stopCamera(currentCamera_);
  switchAudio(CChannelEngine::kNoAudioChannel);
  CWnd* tabBar = parent();
  CWnd* mainDialog = tabBar != nullptr ? tabBar->parent() : nullptr;
  if (mainDialog != nullptr) mainDialog->postMessage(UM_SHOW_PAGES, kListTabSet, 0);
}

// Without a sound device the key goes back to off once the switch has tried, and the user hears
// why, once for the press: the recorder is not asked for sound nobody could hear.
void CLiveViewPage::toggleAudio() {
  audioOn_ = !audioOn_;
  buttons_[kAudioButton].setChecked(audioOn_);
  CUiTrace::state("audio", audioOn_);
  switchAudio(audioOn_ ? currentCamera_ : CChannelEngine::kNoAudioChannel);
}

// The switch opens the sound device and asks the recorder for the stream's audio
// (ENABLEAUDIOVIDEO), after the words sent before it; without a device the key goes off again
// and the user reads why.
void CLiveViewPage::switchAudio(int32_t channel) {
  CChannelEngine& engine = engine_;
  if (!audioAnswer_.ask(
          session_, [&engine, channel] { return engine.selectAudioChannel(channel); }, handle())) {
    static_cast<void>(engine_.selectAudioChannel(channel));
  }
}

void CLiveViewPage::audioSwitched() {
  const std::optional<std::optional<std::string>> noSound = audioAnswer_.take();
  if (!noSound || !*noSound) return;
  audioOn_ = false;
  buttons_[kAudioButton].setChecked(false);
  CUiTrace::state("audio", false);
  MessageBox(handle(), trf("Audio stays off: {0}.", **noSound), "", MB_ICONWARNING);
}

void CLiveViewPage::toggleDigitalPtz() {
  digitalPtz_ = !digitalPtz_;
  buttons_[kDigitalButton].setChecked(digitalPtz_);
  if (digitalPtz_) {
    enablePad(true, false);
  } else {
    enablePad(cameraHasPtz_, cameraHasPtz_);
  }
  CUiTrace::state("digitalPtz", digitalPtz_);
}

// Go asks for the camera's presets; the menu opens once they are here. A second Go while the
// first is answered asks nothing more.
void CLiveViewPage::askForPresets() {
  if (presetAnswer_.waiting()) return;
  CCamera* camera = playingCamera();
  if (camera == nullptr) return showPresetMenu(CPresetInfo());
  presetCamera_ = currentCamera_;
  presetAnswer_.ask(
      session_,
      [requests = camera->ptzRequests(), previous = camera->presetRecord()] {
        return requests.presets(previous);
      },
      handle());
}

// The menu shows what the last successful query left when this one fails. An answer for a
// camera no longer played, or that comes when the user has left the page, opens no menu.
void CLiveViewPage::presetsArrived() {
  const std::optional<Outcome<PresetRecord>> answer = presetAnswer_.take();
  CCamera* camera = playingCamera();
  if (!answer || camera == nullptr || currentCamera_ != presetCamera_) return;
  if (*answer) camera->takePresets(**answer);
  if (!isWindowVisible()) return;
  showPresetMenu(camera->presets());
}

// The engine does not repaint over the open menu.
void CLiveViewPage::showPresetMenu(const CPresetInfo& presets) {
  const CWnd* go = dlgItem(kGoId);
  CMenu* popup = presetMenuResource_ ? presetMenuResource_->subMenu(0) : nullptr;
  if (go == nullptr || popup == nullptr) return;
  const Rect place = go->windowRect();
  presetMenu_.build(*popup, presets);
  engine_.pauseTicks();
  trackPopupMenu(*popup, TPM_LEFTALIGN | TPM_BOTTOMALIGN, place.left, place.top, handle());
  engine_.resumeTicks();
}

// A preset always goes to the camera, digital PTZ or not: the user chose where the camera is to
// look.
void CLiveViewPage::choosePreset(int command) {
  const std::optional<int> preset = presetMenu_.presetOf(command);
  if (preset) sendToCamera("PresetGo " + std::to_string(*preset));
}

void CLiveViewPage::takeSnapshot() {
  CCamera* camera = playingCamera();
  if (camera == nullptr) return;
  const int width = engine_.pictureWidth(currentCamera_);
  const int height = engine_.pictureHeight(currentCamera_);
  // Tested before the sizes are cast, as a negative number would turn into a huge unsigned one.
  if (width <= 0 || height <= 0) return;
  // Two bytes per pixel: 320 by 240 needs 153,600 bytes. The casts come before the multiplication,
  // so it is not done in int. The buffer is declared ahead of the dialog and therefore outlives
  // it.
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              2);
  if (!engine_.copyPicture(currentCamera_, pixels)) return;
  CSnapshotDlg dialog(*this);
  dialog.setTemplates(kSnapshotPortraitTemplate, kSnapshotLandscapeTemplate);
  dialog.setBackground(kBackgroundBitmap, kStretchBackground);
  dialog.setFullScreenFlags(kSnapshotFullScreenFlags);
  dialog.setKeyNavigation(true);
  dialog.setFolder(snapshotFolder_);
  dialog.setPicture(pixels, width, height, snapshotName(camera->name(), std::time(nullptr)));
  // As under the preset menu: the video under the dialog cannot be seen, and every picture
  // presented there would only make the dialog paint itself again.
  engine_.pauseTicks();
  dialog.run();
  engine_.resumeTicks();
  if (CWnd* snapshot = dlgItem(kSnapshotId)) snapshot->setFocus();
}

void CLiveViewPage::toggleRecording() {
  if (recording_) {
    stopRecording();
  } else {
    startRecording();
  }
}

// Of the stream the page plays, on a stream of its own: the recording goes on when full screen
// plays the camera in another profile.
void CLiveViewPage::startRecording() {
  CCamera* camera = playingCamera();
  if (camera == nullptr) return;
  std::error_code madeFolder;
  std::filesystem::create_directories(recordingFolder_, madeFolder);
  recordingFile_ =
      recordingFolder_ / (snapshotName(camera->name(), std::time(nullptr)) + kRecordingExtension);
  const FeedTarget target{camera->streamUrl(), session_.port(), session_.sessionNumber(),
                          session_.clientGuid()};
  auto recorder = std::make_unique<CClipRecorder>([target] { return target; }, kRecordingReopenMs,
                                                  std::nullopt);
  if (!recorder->create(recordingFile_)) {
    tellRecordingFailed(recorder->status().writeFailure);
    return;
  }
  recorder->start();
  recording_ = std::move(recorder);
  recordingCamera_ = currentCamera_;
  shownRecordingSecond_ = -1;
  recordingSinceMs_ = steadyMs();
  CUiTrace::state("recording", true);
  engine_.repaint();
}

void CLiveViewPage::stopRecording() {
  if (!recording_) return;
  recordingSinceMs_ = kNotRecording;
  const std::unique_ptr<CClipRecorder> recorder = std::move(recording_);
  recordingCamera_ = -1;
  const bool written = recorder->stop();
  if (!recorder->status().begun) {
    // Nothing came to put in it.
    std::error_code ignored;
    std::filesystem::remove(recordingFile_, ignored);
  }
  CUiTrace::state("recording", false);
  if (videoWindow_.handle()) engine_.repaint();
  if (!written) tellRecordingFailed(recorder->status().writeFailure);
}

void CLiveViewPage::watchRecording() {
  if (!recording_) return;
  if (recording_->waitEnded(0)) {
    stopRecording();
    return;
  }
  const int64_t since = recordingSinceMs_;
  const int64_t second = (steadyMs() - since) / kMsPerSecond;
  if (second == shownRecordingSecond_) return;
  shownRecordingSecond_ = second;
  engine_.repaint();
}

void CLiveViewPage::tellRecordingFailed(const std::string& why) {
  MessageBox(handle(), trf("The recording was not written:\n{0}", why), kApplicationName,
             MB_ICONWARNING);
}

// For kLeftId this sends "PanLeft" and the later release "PanStop". In digital mode the same press
// word goes to digital_ instead.
void CLiveViewPage::ptzPress(int controlId) {
  if (const std::optional<PtzWords> words = ptzWords(controlId)) sendPtzCommand(words->press);
}

// A release ends the local repeat; otherwise its stop word goes to the camera, where the press
// went.
void CLiveViewPage::ptzRelease(int controlId) {
  const std::optional<PtzWords> words = ptzWords(controlId);
  if (!words) return;
  if (digitalTimerRunning_) {
    stopDigitalRepeat();
    return;
  }
  sendToCamera(words->release);
}

void CLiveViewPage::sendPtzCommand(const std::string& word) {
  if (playingCamera() == nullptr) return;
  if (!digitalPtz_) {
    sendToCamera(word);
    return;
  }
  // Each press, a key's repeat too, starts the factor and the repeat's period over.
  digital_.hold(word);
  digitalTimerRunning_ = setTimer(kDigitalTimer, kTimerPeriodMs);
  digital_.apply(engine_.videoWall(), currentCamera_);
}

// The pages do not use the answer: the camera moves or it does not.
void CLiveViewPage::sendToCamera(const std::string& word) {
  CCamera* camera = playingCamera();
  if (camera == nullptr) return;
  session_.post(
      [requests = camera->ptzRequests(), word] { static_cast<void>(requests.control(word)); });
}

// advance changes the held view and apply then puts it on the wall, so the order matters. A tick
// with no word held does nothing.
void CLiveViewPage::stepDigitalPtz() {
  if (!digital_.holding()) return;
  digital_.advance();
  digital_.apply(engine_.videoWall(), currentCamera_);
}

void CLiveViewPage::stopDigitalRepeat() {
  killTimer(kDigitalTimer);
  // sendPtzCommand starts the timer only while this flag is down, so it must be cleared together
  // with the timer.
  digitalTimerRunning_ = false;
  digital_.release();
}

void CLiveViewPage::setFullScreen(bool on) {
  if (on == fullScreen_) return;
  const int camera = currentCamera_;
  fullScreen_ = on;
  if (on) {
    videoWindow_.showWindow(SW_HIDE);
    showWindow(SW_HIDE);
    fillMonitorOrTurn();
    closeChannel(camera);
    startCamera(camera, kFullScreenProfile, true);
    postMessage(UM_ATTACH_FULLSCREEN);
    // The user may have given the program another screen size since the page was made.
    fullScreenWindow_.coverScreen();
    fullScreenWindow_.showWindow(SW_SHOW);
    fullScreenWindow_.setFocus();
    fullScreenWindow_.setFullScreenActive(true);
    CUiTrace::state("fullScreen", true);
    return;
  }
  // Leaving by any road: the window's own deactivation must not leave a second time.
  fullScreenWindow_.setFullScreenActive(false);
  closeChannel(camera);
  startCamera(camera, kPageProfile, false);
  fullScreenWindow_.showWindow(SW_HIDE);
  showWindow(SW_SHOW);
  videoWindow_.showWindow(SW_SHOW);
  if (windowFullScreenOurs_) CWindowSystem::current().setFullScreen(false);
  windowFullScreenOurs_ = false;
  viewOnMonitor_ = false;
  if (displayRotated_) {
    turnDisplay(DMDO_0, 0);
    displayRotated_ = false;
  }
  if (videoWindow_.handle()) engine_.videoWindowResized(videoWindow_.handle());
  if (CWnd* back = dlgItem(kBackId)) back->setFocus();
  CUiTrace::state("fullScreen", false);
}

// On a desktop the window itself goes full screen, and the screen takes the monitor's shape;
// without a monitor to fill, the display turns to landscape as a device's does. A window the
// user had put full screen already stays so when the view ends.
void CLiveViewPage::fillMonitorOrTurn() {
  CWindowSystem& windows = CWindowSystem::current();
  const bool already = windows.fullScreen();
  viewOnMonitor_ = windows.setFullScreen(true);
  windowFullScreenOurs_ = viewOnMonitor_ && !already;
  if (viewOnMonitor_ || !screenIsPortrait()) return;
  turnDisplay(DMDO_90, 0);
  displayRotated_ = true;
}

void CLiveViewPage::attachFullScreen() {
  // Full screen may have been left before the posted attach arrived.
  if (!fullScreen_) return;
  engine_.attachVideoWindow(fullScreenWindow_.handle(), true);
  engine_.setOverlayHooks(
      [this](CDeviceContext& dc, const WallLayout& layout) {
        drawPictureText(dc, layout, true);
        drawRecordingMark(dc, layout, true);
        fullScreenWindow_.drawOverlay(dc);
      },
      {});
  hooksInstalled_ = true;
}

// Called from the engine's paint under the video wall's lock, on any thread: it draws where the
// paint's layout shows the channel.
void CLiveViewPage::drawPictureText(CDeviceContext& dc, const WallLayout& layout,
                                    bool wholeSurface) {
  const int channel = paintedChannel_;
  if (channel < 0 || !pictureText_ || dc.bitmap() == nullptr) return;
  const std::optional<TransactionText> transaction = textSession_.transactionText(paintedCameraId_);
  if (!transaction || transaction->text.empty()) return;
  const std::optional<Rect> onSurface = pictureRect(dc, layout, wholeSurface);
  if (!onSurface) return;
  const auto cell = static_cast<std::size_t>(layout.cellOf(channel));
  pictureText_->draw(dc, *transaction, textSession_.overlayStyle(),
                     {layout.sources[cell], *onSurface});
}

// Called from the engine's paint, as the text is.
void CLiveViewPage::drawRecordingMark(CDeviceContext& dc, const WallLayout& layout,
                                      bool wholeSurface) {
  const int64_t since = recordingSinceMs_;
  if (since == kNotRecording || !recordingMark_ || dc.bitmap() == nullptr) return;
  const std::optional<Rect> onSurface = pictureRect(dc, layout, wholeSurface);
  if (!onSurface) return;
  recordingMark_->draw(dc, *onSurface, (steadyMs() - since) / kMsPerSecond);
}

// Where the paint's layout shows the played camera; nowhere while no cell shows it.
std::optional<Rect> CLiveViewPage::pictureRect(const CDeviceContext& dc, const WallLayout& layout,
                                               bool wholeSurface) const {
  const int cell = layout.cellOf(paintedChannel_);
  if (cell < 0 || dc.bitmap() == nullptr) return std::nullopt;
  if (wholeSurface) return dc.bitmap()->logicalBounds();
  return layout.rects[static_cast<std::size_t>(cell)];
}

void CLiveViewPage::wheelZoom(int notches, Point at) {
  if (currentCamera_ < 0 || !controlsEnabled_ || notches == 0) return;
  const float factor = std::pow(kWheelZoomStep, static_cast<float>(notches));
  engine_.videoWall().zoomAround(currentCamera_, factor, at);
  engine_.repaint();
  traceZoom();
}

void CLiveViewPage::startDrag() {
  if (currentCamera_ >= 0) engine_.videoWall().savePan(currentCamera_);
}

// The picture follows the pointer: a drag to the right shows more of the picture's left.
void CLiveViewPage::drag(int dx, int dy) {
  if (currentCamera_ < 0 || !controlsEnabled_) return;
  CVideoWall& wall = engine_.videoWall();
  if (wall.zoom(currentCamera_) <= 1.0F) return;
  wall.panBy(currentCamera_, -dx, -dy);
  engine_.repaint();
  traceZoom();
}

void CLiveViewPage::traceZoom() {
  const CVideoWall& wall = engine_.videoWall();
  const Rect shown = wall.shownPart(currentCamera_);
  CUiTrace::zoom(wall.zoom(currentCamera_), shown.left, shown.top, shown.right, shown.bottom);
}

void CLiveViewPage::onSettingChange(WParam flags) {
  CTabPage::onSettingChange(flags);
  keepLandscape();
}

void CLiveViewPage::displaySettingChanged(WParam flags) {
  // Sent on as a settings change to this page, so a report from the full-screen window also ends
  // in onSettingChange and keepLandscape.
  sendMessage(WM_SETTINGCHANGE, flags);
}

// Full screen stays landscape when the user turns the device; on a monitor it follows the
// monitor.
void CLiveViewPage::keepLandscape() {
  if (!fullScreen_) return;
  if (viewOnMonitor_) {
    followMonitor();
    return;
  }
  if (!screenIsPortrait()) return;
  turnDisplay(DMDO_90, CDS_RESET);
  if (screenIsPortrait()) turnDisplay(DMDO_0, CDS_RESET);
}

// The view covers the screen the monitor gave; a window put back in its frame meanwhile (F11,
// the window manager) ends the view, as its back key does.
void CLiveViewPage::followMonitor() {
  if (!CWindowSystem::current().fullScreen()) {
    windowFullScreenOurs_ = false;
    fullScreenWindow_.keyReleased(CFullScreenWnd::kBackKeyId);
    return;
  }
  fullScreenWindow_.coverScreen();
  if (fullScreenWindow_.handle()) engine_.videoWindowResized(fullScreenWindow_.handle());
}

bool CLiveViewPage::saveDialogData() {
  // Takes the mode from the button's check, so the field matches what the user sees. It cannot
  // fail, hence the fixed true.
  audioOn_ = buttons_[kAudioButton].checked();
  return true;
}

}  // namespace pocketeye
