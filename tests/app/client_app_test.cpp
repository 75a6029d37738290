/*
 * Runs the whole client program on a headless screen and checks it from outside, through its
 * windows, the UI trace and the requests a simulated recorder heard. A test queues pairs of
 * condition and step in script_ and then calls run(), which blocks until the program ends, so the
 * steps act from inside the program's own loops. What the steps record in local variables is
 * checked after run() has returned.
 */
#include "app/client_app.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "app/mobile_dlg.h"
#include "integration/sim_configs.h"
#include "pages/play_request.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "support/headless_screen.h"
#include "support/modal_script.h"
#include "support/recorder_sim_process.h"
#include "support/temporary_folder.h"
#include "ui/login_dlg.h"
#include "windowing/ui_trace.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::CModalScript;
using testing::HeadlessScreen;
using testing::RecorderSimProcess;
using testing::TemporaryFolder;

constexpr uint32_t kDoorId = 7;
constexpr int kIoTab = 1;

// The program's whole loop on a headless screen, with folders of its own for the recorders it
// remembers.
class ClientAppTest : public ::testing::Test {
 protected:
  // The XDG and SDL variables are set here because the tests build their CClientApp afterwards, in
  // their bodies. The dummy audio driver lets SDL run without a sound device.
  ClientAppTest() {
    ::setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home_.path() / "state").c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    CUiTrace::open(home_.path() / "trace.jsonl");
  }
  // The body runs before the members are destroyed, so the trace is closed while home_, which
  // holds its file, still exists.
  ~ClientAppTest() override {
    CUiTrace::close();
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_STATE_HOME");
  }

  // Walks the top-level windows from the top of the Z order and returns the first whose handler is
  // a Dialog, or null. A window without a handler is passed over, because dynamic_cast turns a
  // null pointer into null.
  template <typename Dialog>
  Dialog* topLevel() {
    for (const WindowHandle top : screen_.system().tree().topLevels()) {
      const WindowNode* node = screen_.system().node(top);
      if (auto* dialog = node != nullptr ? dynamic_cast<Dialog*>(node->handler) : nullptr)
        return dialog;
    }
    return nullptr;
  }
  bool messageBoxShown() {
    for (const WindowHandle top : screen_.system().tree().topLevels()) {
      const WindowNode* node = screen_.system().node(top);
      if (node != nullptr && node->className == "MessageBox") return true;
    }
    return false;
  }

  // Reads the trace from its start on each call. The event's kind is tested first, so that
  // template is looked up in dialog events alone: operator[] on a const json must not be given a
  // key that is missing.
  std::vector<nlohmann::json> dialogEvents(int templateId) const {
    std::vector<nlohmann::json> events;
    std::ifstream input(home_.path() / "trace.jsonl");
    for (std::string line; std::getline(input, line);) {
      const nlohmann::json event = nlohmann::json::parse(line);
      if (event["event"] == "dialog" && event["template"] == templateId) events.push_back(event);
    }
    return events;
  }

  template <typename Condition>
  bool pumpUntil(Condition condition) {
    return screen_.settleUntil(condition, 20s);
  }

  // Declared in order of need: shell_ takes the screen's system, and the folder comes first so
  // that it is destroyed last.
  TemporaryFolder home_;
  HeadlessScreen screen_{{480, 640}};
  CShell shell_{screen_.system()};
  CModalScript script_;
};

TEST_F(ClientAppTest, ExitInTheFirstLoginEndsTheProgramWithoutStartingTheEngine) {
  const Settings settings = Settings::fromText("");
  CClientApp app(screen_.system(), settings);
  script_.when([&] { return topLevel<CLoginDlg>() != nullptr; },
               [&] {
                 EXPECT_FALSE(app.engine().isRunning());
                 topLevel<CLoginDlg>()->dlgItem(CLoginDlg::kExitId)->sendMessage(BM_CLICK);
               });
  EXPECT_EQ(app.run(), CClientApp::kExitOk);
  EXPECT_FALSE(app.engine().isRunning());
  EXPECT_EQ(app.engine().tickCount(), 0U) << "not a tick ran";
  const std::vector<nlohmann::json> login = dialogEvents(CLoginDlg::kPortraitTemplate);
  // The dialog leaves two events, the second with its result; the assertion also guards the index
  // below.
  ASSERT_EQ(login.size(), 2U);
  EXPECT_EQ(login[1]["result"], IDCANCEL);
  EXPECT_TRUE(dialogEvents(CMobileDlg::kPortraitTemplate).empty());
}

// The common textual form, upper case without braces, made anew by every start.
TEST_F(ClientAppTest, EveryStartHasAClientGuidOfItsOwnInTheUpperCaseTextForm) {
  const Settings settings = Settings::fromText("");
  const CClientApp first(screen_.system(), settings);
  const CClientApp second(screen_.system(), settings);
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(first.clientGuid(), form)) << first.clientGuid();
  EXPECT_TRUE(std::regex_match(second.clientGuid(), form)) << second.clientGuid();
  EXPECT_NE(first.clientGuid(), second.clientGuid());
}

// A camera of quick pictures, an I/O device that is polled, and a text channel.
nlohmann::json restartingRecorder() {
  nlohmann::json config = testing::fullConfig();
  // The inner braces make a list of one object; with one pair fewer nlohmann would build a bare
  // object, as it does for the stream below.
  config["cameras"][0]["profiles"] = {{{"name", "H.264"}, {"videoFormat", "H.264"}}};
  config["cameras"][0]["stream"] = {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 10}};
  return config;
}

std::vector<std::string> methodsOf(const std::vector<nlohmann::json>& requests) {
  std::vector<std::string> methods;
  for (const nlohmann::json& request : requests) {
    if (request["kind"] == "request") methods.push_back(request["method"]);
  }
  return methods;
}

// The recorder restarts under a live view on the I/O tab: while its notice is up nothing goes
// out under the session it has forgotten; after it, with relogin on, the client logs in again
// by itself, backing off while the recorder is still away, and comes back to the page it left.
TEST_F(ClientAppTest, ARestartedRecorderHearsNothingOfTheLostSessionAndReloginComesBack) {
  RecorderSimProcess recorder(restartingRecorder());
  const Settings settings = Settings::fromText(std::string("passwordKey = ") +
                                               testing::kSimPasswordKey + "\nrelogin = on\n");
  CClientApp app(screen_.system(), settings);
  // Starts non-empty so that the check for emptiness after run() fails if the step under the
  // notice never ran.
  std::vector<std::string> duringTheNotice{"not looked at"};
  uint32_t delayAfterAFailure = 0;

  script_.when([&] { return topLevel<CLoginDlg>() != nullptr; },
               [&] {
                 CLoginDlg& login = *topLevel<CLoginDlg>();
                 login.dlgItem(CLoginDlg::kAddressId)->setWindowText("127.0.0.1");
                 login.dlgItem(CLoginDlg::kPortId)->setWindowText(std::to_string(recorder.port()));
                 login.dlgItem(CLoginDlg::kUserNameId)->setWindowText("admin");
                 login.dlgItem(CLoginDlg::kPasswordId)->setWindowText("s3cret");
                 login.dlgItem(CLoginDlg::kConnectId)->sendMessage(BM_CLICK);
               });
  script_.when([&] { return topLevel<CMobileDlg>() != nullptr; },
               [&] {
                 CMobileDlg& main = *topLevel<CMobileDlg>();
                 main.sendMessage(UM_SHOW_PAGES, kLiveTabSet,
                                  reinterpret_cast<LParam>(new PlayRequest{0, kDoorId}));
                 main.tabBar().selectTab(kIoTab);
                 // The loss has to hit a view that is already playing, so the recorder stops only
                 // once the controls are enabled.
                 ASSERT_TRUE(pumpUntil([&] { return main.liveViewPage().playControlsEnabled(); }));
                 recorder.stop();
               });
  script_.when([&] { return messageBoxShown(); },
               [&] {
                 // The recorder must be up again while the notice shows, or a stray request would
                 // go unheard. It is stopped before Enter closes the notice, so that the first
                 // automatic login fails.
                 recorder.start();
                 screen_.settleFor(4s);  // more than a poll's period
                 duringTheNotice = methodsOf(recorder.requests(0));
                 recorder.stop();
                 screen_.key(VK_RETURN);
               });
  script_.when(
      [&] { return topLevel<CLoginDlg>() != nullptr && topLevel<CLoginDlg>()->loggingInAgain(); },
      [&] {
        CLoginDlg& login = *topLevel<CLoginDlg>();
        EXPECT_EQ(login.windowText(), "Connecting again in 1 s");
        EXPECT_EQ(shell_.taskBar().title(), "Connecting again in 1 s");
        // With the recorder away the first try, after 1000 ms, fails and the delay grows to 2000
        // ms; the recorder comes back after that, for the second try to reach.
        ASSERT_TRUE(pumpUntil([&] { return login.logInAgainDelayMs() > 1000; }));
        delayAfterAFailure = login.logInAgainDelayMs();
        recorder.start();
      });
  // A main dialog can be up with the list set still showing, so the step waits for the live set
  // and not just for the dialog.
  script_.when(
      [&] {
        const CMobileDlg* main = topLevel<CMobileDlg>();
        return main != nullptr && main->tabSet() == CMobileDlg::TabSet::kLive;
      },
      [&] {
        CMobileDlg& main = *topLevel<CMobileDlg>();
        EXPECT_EQ(main.liveViewPage().currentCamera(), 0);
        EXPECT_EQ(main.tabBar().curSel(), kIoTab);
        EXPECT_TRUE(main.ioPage().isWindowVisible());
        EXPECT_TRUE(pumpUntil([&] { return main.liveViewPage().playControlsEnabled(); }));
        main.sendMessage(WM_CLOSE);
      });
  EXPECT_EQ(app.run(), CClientApp::kExitOk);

  // The message is evaluated only when the expectation fails, so front() is not called on the
  // empty list.
  EXPECT_TRUE(duringTheNotice.empty()) << duringTheNotice.front();
  EXPECT_EQ(delayAfterAFailure, 2000U) << "the second try waits twice as long";
  const std::vector<nlohmann::json> again = recorder.requests(2);
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(methodsOf(again).front(), "USERLOGIN");
  EXPECT_EQ(again.front()["headers"]["Client-GUID"], app.clientGuid());
  bool setUp = false;
  for (const nlohmann::json& request : again)
    setUp = setUp ||
            (request["method"] == "SETUP" && request["headers"]["Client-GUID"] == app.clientGuid());
  EXPECT_TRUE(setUp) << "the camera played again, its set-up naming the client";
}

}  // namespace
}  // namespace pocketeye
