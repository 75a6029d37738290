/*
 * Gives live view tests a client that is logged in to a simulated recorder over the loopback
 * address and shown on a headless screen. SetUp connects the session and starts the channel
 * engine; withMainDialog then runs a test's steps inside the main dialog's modal loop, and
 * TearDown stops the engine while the members still exist. Inside the steps, play starts a camera,
 * the small helpers tap, focus and wait, and the request helpers read what the recorder received.
 * Whatever goes through page or main_ works just there, because the dialog exists no longer than
 * the steps.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/mobile_dlg.h"
#include "media/channel_engine.h"
#include "pages/play_request.h"
#include "protocol/session_controller.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "support/headless_screen.h"
#include "support/modal_script.h"
#include "support/posted_tasks.h"
#include "support/recorder_sim_process.h"
#include "support/sim_switch.h"
#include "support/temporary_folder.h"
#include "textsession/text_session.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye::testing {

using namespace std::chrono_literals;

// Used on both sides, as the recorder's passwordKey and in the session's login, which must agree.
inline constexpr const char* kKey = "PageTestKey1";
inline constexpr int kDoor = 0;  // no PTZ, a microphone
inline constexpr int kDome = 1;  // PTZ, presets
// Ids and places in the camera list are different numbers, 7 and 9 against 0 and 1, so a mix-up of
// the two cannot pass unnoticed.
inline constexpr uint32_t kDoorId = 7;
inline constexpr uint32_t kDomeId = 9;

// Two cameras of small, quick H.264 pictures; tests add a text-session script.
inline nlohmann::json pageRecorder() {
  const nlohmann::json stream = {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}};
  // The profile names the camera's stream; the client plays "Minimum" and "Low" of it.
  const nlohmann::json profiles = {{{"name", "H.264"}, {"videoFormat", "H.264"}}};
  nlohmann::json door = {{"id", kDoorId},       {"channel", 0}, {"type", 3},
                         {"name", "Door"},      {"ptz", false}, {"stream", stream},
                         {"profiles", profiles}};
  // Changes the door's own copy of the stream, so the dome built below stays without audio.
  door["stream"]["audio"] = true;
  // Of the four presets Hall has a name but is disabled, and the third is enabled but has no name.
  const nlohmann::json dome = {{"id", kDomeId},
                               {"channel", 1},
                               {"type", 3},
                               {"name", "Dome"},
                               {"ptz", true},
                               {"stream", stream},
                               {"profiles", profiles},
                               {"presets",
                                {{"count", 4},
                                 {"enabled", {true, false, true, true}},
                                 {"names", {"Gate", "Hall", "", "Yard"}},
                                 {"listStyle", 100}}}};
  return {{"passwordKey", kKey},
          {"users", {{{"name", "admin"}, {"password", "s3cret"}}}},
          {"cameras", {door, dome}}};
}

// The client logged in to recorder-sim on a headless screen, its main dialog running modally.
class LiveViewFixture : public ::testing::Test {
 protected:
  // A monitor lets the screen go full screen on it.
  explicit LiveViewFixture(Size screen = {480, 640}, nlohmann::json recorder = pageRecorder(),
                           Size monitor = {})
      : screen_(screen, 1, monitor), sim_(recorder) {
    // Set before the engine is made, so that SDL finds it when its audio starts. The dummy driver
    // needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("POCKETEYE_SNAPSHOT_FOLDER", (pictures_.path() / "snapshots").c_str(), 1);
    settings_ = Settings::fromText("");
    engine_ = std::make_unique<CChannelEngine>(screen_.system(),
                                               CStatusPictures::defaultFolders(settings_));
    textSession_ = std::make_unique<CTextSession>(screen_.system().fonts());
    session_ = std::make_unique<CSessionController>("4A7C36B0-0D5B-4C44-9C4E-1C2B3A4D5E6F",
                                                    textSession_.get());
  }

  // The environment belongs to the process, so a value left behind would point a later test at
  // this one's folder.
  ~LiveViewFixture() override { unsetenv("POCKETEYE_SNAPSHOT_FOLDER"); }

  void SetUp() override {
    session_->prepare("127.0.0.1", sim_.port(), "admin", "s3cret", PasswordKey::fromText(kKey));
    ASSERT_TRUE(session_->connect());
    // The number of cameras is known after the login, and the wall gets it before the engine
    // starts.
    engine_->videoWall().setChannelCount(static_cast<int>(session_->cameraCount()));
    engine_->startEngine();
  }

  void TearDown() override {
    // googletest calls TearDown even when the login in SetUp failed, so stopEngine can come
    // without a startEngine before it.
    engine_->selectAudioChannel(CChannelEngine::kNoAudioChannel);
    engine_->stopEngine();
  }

  // The main dialog runs the test's steps and is closed after them.
  void withMainDialog(const std::function<void()>& steps) {
    CMobileDlg main(*session_, *engine_, *textSession_, settings_);
    main_ = &main;
    // doModal returns when the dialog closes, so the steps are queued first and run from inside
    // its loop. A failed ASSERT returns from the steps alone; the close still follows and the loop
    // ends.
    script_.then([&] {
      screen_.settle();
      steps();
      main.sendMessage(WM_CLOSE);
    });
    main.doModal();
    main_ = nullptr;
  }

  // The way the camera list's Play starts the live view.
  void play(int camera, uint32_t cameraId) {
    // The address of the request travels in the LParam, and the fixture keeps no pointer to it.
    main_->sendMessage(
        UM_SHOW_PAGES, kLiveTabSet,
        reinterpret_cast<LParam>(new PlayRequest{static_cast<std::size_t>(camera), cameraId}));
    ASSERT_TRUE(pumpUntil([&] { return page().playControlsEnabled(); })) << "the stream plays";
  }

  CLiveViewPage& page() { return main_->liveViewPage(); }

  template <typename Condition>
  bool pumpUntil(Condition condition, std::chrono::milliseconds patience = 20s) {
    return screen_.settleUntil(condition, patience);
  }
  void pumpFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    // The screen goes on handling its messages while the time passes, which a plain sleep would
    // prevent. The default patience of 20 seconds applies here too, so the time has to be shorter.
    pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  }

  // Whether a window of its own has come over the main dialog (a menu, a dialog).
  bool somethingOverMain() {
    const WindowHandle active = screen_.system().activeWindow();
    return active && active != main_->handle();
  }

  // The message box on the screen, if there is one.
  WindowHandle messageBox() {
    // The box is opened by the client's code and the test holds no object for it, so it is found
    // by its class name.
    for (const WindowHandle top : screen_.system().tree().topLevels()) {
      const WindowNode* node = screen_.system().node(top);
      if (node != nullptr && node->className == "MessageBox") return top;
    }
    return {};
  }
  bool messageBoxShown() { return static_cast<bool>(messageBox()); }

  Point centreOf(int controlId) {
    const Rect place = page().dlgItem(controlId)->windowRect();
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  }
  void tap(int controlId) { screen_.tap(centreOf(controlId)); }
  void focus(int controlId) { page().dlgItem(controlId)->setFocus(); }
  bool enabled(int controlId) { return page().dlgItem(controlId)->isWindowEnabled(); }

  // The PTZCONTROL words the recorder received, waiting until at least count have come.
  std::vector<std::string> ptzWords(std::size_t count = 0) {
    std::vector<std::string> words;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
      // The recorder returns its whole history each time, so words kept from the last pass would
      // be counted twice.
      words.clear();
      for (const nlohmann::json& request : sim_.requests()) {
        if (request["kind"] == "request" && request["method"] == "PTZCONTROL")
          words.push_back(request["headers"]["Control"]);
      }
    } while (words.size() < count && std::chrono::steady_clock::now() < deadline);
    return words;
  }
  // Does not wait; a test that expects a request still on its way has to wait for it first.
  std::vector<nlohmann::json> requestsOf(const std::string& method) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& request : sim_.requests()) {
      if (request["kind"] == "request" && request["method"] == method) found.push_back(request);
    }
    return found;
  }

  void switchSim(const std::string& header) { switchRecorderSim(sim_.port(), header); }

  TemporaryFolder pictures_;
  // Declared before the shell and the engine, which both take its window system, so that it is
  // destroyed after them.
  HeadlessScreen screen_;
  CShell shell_{screen_.system()};
  RecorderSimProcess sim_;
  Settings settings_;
  std::unique_ptr<CChannelEngine> engine_;
  std::unique_ptr<CTextSession> textSession_;  // lent to the session, which goes first
  std::unique_ptr<CSessionController> session_;
  CModalScript script_;
  // Points at a local of withMainDialog and is null outside it.
  CMobileDlg* main_ = nullptr;
};

}  // namespace pocketeye::testing
