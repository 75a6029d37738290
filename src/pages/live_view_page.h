#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/outcome.h"
#include "controls/popup_menu.h"
#include "media/wall_layout.h"
#include "pages/digital_ptz.h"
#include "pages/full_screen_wnd.h"
#include "pages/live_view_wnd.h"
#include "pages/preset_menu.h"
#include "pages/ptz_button.h"
#include "pages/recording_mark.h"
#include "pages/tab_page.h"
#include "pages/transaction_overlay.h"
#include "protocol/ptz_requests.h"
#include "ui/image_button.h"
#include "ui/pending_answer.h"

namespace pocketeye {

class CCamera;
class CChannelEngine;
class CClipRecorder;
class CSessionController;
class CTextSession;

// The main dialog's page of the played camera live: its video, the pan/tilt pad with Home, zoom
// in and out, the camera's presets, audio on and off, a digital PTZ mode that magnifies and pans
// the picture locally instead of moving the camera, a snapshot, full screen, and Back to the
// camera list. The recorder's point-of-sale text for the camera is drawn over the picture. The
// record key (R) records the playing camera into a clip file, with a red mark and the time it has
// run over the picture, until it is pressed again or the camera stops playing.
//
// What the page asks of the recorder (the PTZ words, the presets, the audio switch) goes to the
// session's request thread in the order of the user's keys, so that a recorder slow to answer
// never holds the screen; the preset menu opens when the presets have come.
class CLiveViewPage : public CTabPage, public PtzButtonListener, public FullScreenOwner {
 public:
  static constexpr int kPortraitTemplate = 165;
  static constexpr int kLandscapeTemplate = 170;
  static constexpr int kSnapshotPortraitTemplate = 160;
  static constexpr int kSnapshotLandscapeTemplate = 171;
  static constexpr int kBackgroundBitmap = 481;
  static constexpr uint32_t kSnapshotFullScreenFlags = 13;
  static constexpr int kPresetMenuId = 139;
  static constexpr uintptr_t kStreamTimer = 7;
  static constexpr uintptr_t kDigitalTimer = 6;
  static constexpr uint32_t kTimerPeriodMs = 50;
  static constexpr const char* kPageProfile = "Minimum";
  static constexpr const char* kFullScreenProfile = "Low";
  static constexpr const char* kInvalidTime = "Invalid DateTime";
  static constexpr const char* kRecordingExtension = ".mkv";
  // A recording's stream is opened again as the main dialog opens a lost channel again.
  static constexpr uint32_t kRecordingReopenMs = 15000;

  // Controls.
  static constexpr int kUpLeftId = 1032;
  static constexpr int kUpId = 1033;
  static constexpr int kUpRightId = 1034;
  static constexpr int kLeftId = 1035;
  static constexpr int kHomeId = 1044;
  static constexpr int kRightId = 1037;
  static constexpr int kDownLeftId = 1038;
  static constexpr int kDownId = 1039;
  static constexpr int kDownRightId = 1040;
  static constexpr int kZoomInId = 1041;
  static constexpr int kZoomOutId = 1042;
  static constexpr int kGoId = 1036;
  static constexpr int kAudioId = 1030;
  static constexpr int kDigitalPtzId = 1102;
  static constexpr int kSnapshotId = 1045;
  static constexpr int kFullScreenId = 1031;
  static constexpr int kBackId = 1099;
  static constexpr int kVideoAreaId = 1109;

  // The words a pad key sends as it goes down and comes up; none for another control.
  struct PtzWords {
    const char* press;
    const char* release;
  };
  static std::optional<PtzWords> ptzWords(int controlId);

  // The snapshot's name: the camera's name, made fit for a file name, and the local time as
  // year, month, day, hours, minutes and seconds (20240301090507).
  static std::string snapshotName(const std::string& cameraName, std::time_t when);

  // The folders are where snapshots and recordings are saved; the text session has the
  // point-of-sale texts and must outlive the page.
  CLiveViewPage(CSessionController& session, CChannelEngine& engine,
                const CTextSession& textSession, std::filesystem::path snapshotFolder,
                std::filesystem::path recordingFolder);
  ~CLiveViewPage() override;

  // Plays camera n (its index in the session's list) with the stream profile; keepWindow leaves
  // the engine's window as it is. A camera outside the list is not played.
  void startCamera(int camera, const std::string& profile, bool keepWindow);
  // Waits until the camera's channel is closed; a recording of it ends.
  void stopCamera(int camera);
  // The session is about to end: the played camera stops and nothing of the session's text
  // channel is read any more, neither by the page's timers nor by the engine's paints.
  void endSession();

  // PtzButtonListener and the full-screen pad: the key's press and release words to the camera,
  // or to the digital zoom and pan while that is on.
  void ptzPress(int controlId) override;
  void ptzRelease(int controlId) override;

  // FullScreenOwner.
  void setFullScreen(bool on) override;
  bool digitalPtzOn() const override { return digitalPtz_; }
  bool cameraHasPtz() const override { return cameraHasPtz_; }
  void displaySettingChanged(WParam flags) override;
  // The record key: starts recording the playing camera, or ends the recording.
  void toggleRecording() override;
  // Finishes the clip; a clip that could not be written is told of.
  void stopRecording();
  bool recording() const { return recording_ != nullptr; }

  // PictureGestures: the mouse's digital zoom and pan, in the page and in full screen; nothing
  // before the stream delivers pictures.
  static constexpr float kWheelZoomStep = 1.25F;
  void wheelZoom(int notches, Point at) override;
  void startDrag() override;
  void drag(int dx, int dy) override;

  // Whether the played camera's audio is on: a channel reopened after a break gets it again.
  bool audioOn() const { return audioOn_; }
  bool fullScreen() const { return fullScreen_; }
  int currentCamera() const { return currentCamera_; }
  bool playControlsEnabled() const { return controlsEnabled_; }
  CLiveViewWnd& videoWindow() { return videoWindow_; }
  CFullScreenWnd& fullScreenWindow() { return fullScreenWindow_; }
  const CPresetMenu& presetMenu() const { return presetMenu_; }
  const CDigitalPtz& digitalPtz() const { return digital_; }

  bool saveDialogData() override;

 protected:
  bool onInitDialog() override;
  void onDestroy() override;
  void onSize(WParam type, int cx, int cy) override;
  void onSettingChange(WParam flags) override;
  void onTimer(uintptr_t id) override;
  bool onCommand(WParam wParam, LParam lParam) override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  // R records, S takes a snapshot and M switches the audio, as their keys do.
  bool preTranslateMessage(Msg& message) override;

 private:
  CCamera* playingCamera() const;
  void loadSkin();
  void createWindows();
  void fitVideoWindow();
  void enablePad(bool pad, bool home);
  void enablePlayControls(bool on);
  void enableControl(int id, bool enable);
  void watchStream();
  void watchPictureText();
  void back();
  void toggleAudio();
  void toggleDigitalPtz();
  void askForPresets();
  void presetsArrived();
  void showPresetMenu(const CPresetInfo& presets);
  void choosePreset(int command);
  void takeSnapshot();
  void startRecording();
  // Ends a recording whose file could not be written any more, and repaints once a second so
  // that the time shown goes on over a still picture.
  void watchRecording();
  void tellRecordingFailed(const std::string& why);
  void closeChannel(int camera);
  void sendPtzCommand(const std::string& word);
  // To the played camera, on the session's request thread.
  void sendToCamera(const std::string& word);
  void switchAudio(int32_t channel);
  void audioSwitched();
  void stepDigitalPtz();
  void stopDigitalRepeat();
  void attachFullScreen();
  void clearOverlayHooks();
  void drawPictureText(CDeviceContext& dc, const WallLayout& layout, bool wholeSurface);
  void drawRecordingMark(CDeviceContext& dc, const WallLayout& layout, bool wholeSurface);
  // Where the played camera's picture lies on the surface the paint draws on.
  std::optional<Rect> pictureRect(const CDeviceContext& dc, const WallLayout& layout,
                                  bool wholeSurface) const;
  void keepLandscape();
  void traceZoom();
  void fillMonitorOrTurn();
  void followMonitor();
  bool focusIsHere() const;

  CSessionController& session_;
  CChannelEngine& engine_;
  const std::filesystem::path snapshotFolder_;
  const std::filesystem::path recordingFolder_;

  // User-interface thread only, but for those the engine's paint reads.
  int currentCamera_ = -1;
  bool audioOn_ = false;
  bool digitalPtz_ = false;
  bool cameraHasPtz_ = false;
  bool controlsEnabled_ = false;
  bool streamTimerRunning_ = false;
  bool digitalTimerRunning_ = false;
  bool fullScreen_ = false;
  bool displayRotated_ = false;
  bool viewOnMonitor_ = false;         // full screen fills the monitor, the window full screen
  bool windowFullScreenOurs_ = false;  // the view put the window full screen, and takes it back
  bool hooksInstalled_ = false;
  CDigitalPtz digital_;
  std::optional<TransactionText> shownPictureText_;  // as the last look found it
  std::optional<CMenu> presetMenuResource_;
  CPresetMenu presetMenu_;
  CPendingAnswer<Outcome<PresetRecord>> presetAnswer_;
  // Why the last audio switch left the sound off, or nothing.
  CPendingAnswer<std::optional<std::string>> audioAnswer_;
  int presetCamera_ = -1;  // the camera whose presets were asked for
  std::unique_ptr<CClipRecorder> recording_;
  int recordingCamera_ = -1;
  std::filesystem::path recordingFile_;
  int64_t shownRecordingSecond_ = -1;

  // What the engine's paint reads on its own thread: the channel played and its camera's ID.
  std::atomic<int> paintedChannel_{-1};
  std::atomic<uint32_t> paintedCameraId_{0};
  const CTextSession& textSession_;                 // has its own locks
  std::optional<CTransactionOverlay> pictureText_;  // made at initialisation; used by the paint
  std::optional<CRecordingMark> recordingMark_;     // the same
  // When the recording began, on the steady clock in milliseconds; kNotRecording without one.
  static constexpr int64_t kNotRecording = -1;
  std::atomic<int64_t> recordingSinceMs_{kNotRecording};

  std::array<CPtzButton, 11> ptzButtons_;
  std::array<CImageButton, 6> buttons_;  // Go, audio, digital PTZ, snapshot, full screen, back
  CLiveViewWnd videoWindow_;
  CFullScreenWnd fullScreenWindow_;
};

}  // namespace pocketeye
