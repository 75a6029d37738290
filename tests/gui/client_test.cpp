/*
 * Runs the real client program against a simulated recorder and drives it as a user would, with
 * keys, clicks and window sizes on a virtual X display. What the client did is read from two
 * sides: its trace, which reports dialogs, focus, message boxes and screenshots, and the
 * recorder's log of requests. A test waits for the trace event that proves one step before it
 * sends the next input, because the client runs as a separate process. The last two tests need no
 * display and check how a start that cannot succeed ends.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "gui_client.h"
#include "integration/sim_configs.h"
#include "support/recorder_sim_process.h"
#include "support/temporary_folder.h"

namespace pocketeye::testing {
namespace {

// Numbers by which the trace names dialogs and controls. The login has one template for each
// orientation, so turning the window shows up as a different number.
constexpr int kLoginPortrait = 131;
constexpr int kLoginLandscape = 133;
constexpr int kMainPortrait = 195;
constexpr int kAddress = 1104;
constexpr int kConnect = 1006;
constexpr int kExit = 1007;
constexpr const char* kPassword = "s3cret";
// The log-out key in the portrait main screen of 480 x 640.
constexpr int kLogOutX = 427;
constexpr int kLogOutY = 605;

using testing::contentOf;

// Holds only the display. Each test makes its own recorder and home, since their configurations
// differ, and is skipped, not failed, where the virtual display does not start.
class GuiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.started()) GTEST_SKIP() << display_.failure();
  }

  XvfbDisplay display_;
};

TEST_F(GuiClientTest, KeysLogInThroughTheNavigationTable) {
  RecorderSimProcess recorder(harrierConfig());
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  logInByKeys(*client, recorder.port(), kPassword);

  const auto ended = client->trace().next(dialogEnded(kLoginPortrait));
  ASSERT_TRUE(ended);
  // The login dialog ends with 1 after a login and with 2 after Exit.
  EXPECT_EQ((*ended)["result"], 1);
  EXPECT_TRUE(client->trace().next(tabSet("list")));
  EXPECT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  const auto logins = requestsOf(recorder, "USERLOGIN");
  ASSERT_EQ(logins.size(), 1U);
  EXPECT_EQ(logins[0]["headers"]["Username"], "admin");
  EXPECT_EQ(logins[0]["passwordValid"], true);
  // The typed password must not reach the trace file in clear text.
  EXPECT_EQ(contentOf(home.tracePath()).find(kPassword), std::string::npos);
}

TEST_F(GuiClientTest, ARefusedPasswordShowsTheDenialAndKeepsTheForm) {
  RecorderSimProcess recorder(harrierConfig());
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  logInByKeys(*client, recorder.port(), "wrong");

  const auto denial = client->trace().next(anyMessageBox());
  ASSERT_TRUE(denial);
  EXPECT_EQ((*denial)["text"], "Login denied. Please enter user name and password again");
  EXPECT_EQ((*denial)["caption"], "Error");
  EXPECT_EQ((*denial)["icon"], "error");
  client->keys({"Return"});
  // Connect again as the form stands: the same recorder and user, and the password that was not
  // to be remembered emptied.
  ASSERT_TRUE(client->trace().next(focusOn(kLoginPortrait, kConnect)));
  // Sent only once the focus is back on Connect; an earlier Return could still go to the message
  // box.
  client->keys({"Return"});
  EXPECT_TRUE(client->trace().next(anyMessageBox()));
  const auto logins = requestsOf(recorder, "USERLOGIN", 2);
  ASSERT_EQ(logins.size(), 2U);
  // The length tells the two attempts apart: "wrong" has 5 characters, and the emptied field sends
  // 0.
  EXPECT_EQ(logins[0]["headers"]["Password-Length"], "5");
  EXPECT_EQ(logins[1]["headers"]["Username"], "admin");
  EXPECT_EQ(logins[1]["headers"]["Password-Length"], "0");
  // Looks through all events so far, after both attempts, to show that neither refusal closed the
  // login dialog. dialogEnded() returns a predicate, which is called here directly.
  for (const nlohmann::json& event : client->trace().all())
    EXPECT_FALSE(dialogEnded(kLoginPortrait)(event)) << event;
}

// One way for the recorder to end a session: name becomes the suffix of the test's name,
// textSession goes into the recorder's configuration, and told is the exact text the user must
// see.
struct NoticeCase {
  const char* name;
  nlohmann::json textSession;
  const char* told;
};

class GuiNoticeTest : public GuiClientTest, public ::testing::WithParamInterface<NoticeCase> {};

// A kick, or a text channel the recorder stopped reading (the answers it wants find no room):
// the user is told why, and the log-out that follows returns to the login.
TEST_P(GuiNoticeTest, TellsWhyLogsOutAndReturnsToTheLogin) {
  nlohmann::json config = harrierConfig();
  config["textSession"] = GetParam().textSession;
  RecorderSimProcess recorder(config);
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  logInByKeys(*client, recorder.port(), kPassword);
  // The main screen has to come first: it shows that the login itself succeeded and that the
  // notice belongs to the running session.
  ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));

  const auto notice = client->trace().next(anyMessageBox());
  ASSERT_TRUE(notice);
  EXPECT_EQ((*notice)["text"], GetParam().told);
  EXPECT_EQ((*notice)["icon"], "error");
  client->keys({"Return"});
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
  // The client must log out by itself, and exactly once, though the user only closed the box.
  EXPECT_EQ(requestsOf(recorder, "USERLOGOUT").size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, GuiNoticeTest,
    ::testing::Values(NoticeCase{"kick",
                                 {{"script",
                                   {{{"atMs", 6000}, {"message", "KICKBYSERVER"}, {"reason", 2}}}}},
                                 "User account was removed(Server: 127.0.0.1)"},
                      NoticeCase{"text_channel_not_read",
                                 {{"stopReading", {{"atMs", 0}}}},
                                 "Live streaming server can not be connected(Server: 127.0.0.1)"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GuiClientTest, LoggingOutAndInAgainKeepsTheClientGuid) {
  RecorderSimProcess recorder(harrierConfig());
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  logInByKeys(*client, recorder.port(), kPassword);
  ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  client->click(kLogOutX, kLogOutY);
  // The form holds the recorder again; only the password, not remembered, is typed anew.
  ASSERT_TRUE(client->trace().next(focusOn(kLoginPortrait, kAddress)));
  ASSERT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
  EXPECT_EQ(requestsOf(recorder, "USERLOGOUT").size(), 1U);
  // From the address, three steps down pass the port and the user name and reach the password; two
  // more reach Connect.
  client->keys({"Down", "Down", "Down"});
  client->type(kPassword);
  client->keys({"Down", "Down", "Return"});
  ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  const auto logins = requestsOf(recorder, "USERLOGIN", 2);
  ASSERT_EQ(logins.size(), 2U);
  EXPECT_EQ(logins[1]["passwordValid"], true);
  // Both logins come from one client process, so this covers a log-out in between, not a restart.
  EXPECT_EQ(logins[0]["headers"]["Client-GUID"], logins[1]["headers"]["Client-GUID"]);
}

TEST_F(GuiClientTest, ARecorderRememberedWithItsPasswordNeedsOnlyConnect) {
  RecorderSimProcess recorder(harrierConfig());
  GuiHome home(display_, kSimPasswordKey);
  const auto passwordFile = home.folder() / "password";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the command line program reads it.
  std::ofstream(passwordFile) << kPassword << "\n";
  // The command line program gets the environment of the same home, so that the client started
  // next finds the recorder it stored.
  const CommandResult remembered = runCommand(
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--port", std::to_string(recorder.port()),
       "--user", "admin", "--password-file", passwordFile.string(), "remember", "--save-password"},
      home.environment());
  ASSERT_EQ(remembered.exitCode, 0) << remembered.err;
  auto client = startAtLogin(home);
  // Five steps down lead from the address to Connect without anything being typed.
  client->keys({"Down", "Down", "Down", "Down", "Down", "Return"});
  EXPECT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  const auto logins = requestsOf(recorder, "USERLOGIN");
  ASSERT_EQ(logins.size(), 1U);
  EXPECT_EQ(logins[0]["passwordValid"], true);
}

TEST_F(GuiClientTest, ExitEndsTheProgram) {
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  // Exit lies to the right of Connect, which is five steps down from the address.
  client->keys({"Down", "Down", "Down", "Down", "Down", "Right"});
  ASSERT_TRUE(client->trace().next(focusOn(kLoginPortrait, kExit)));
  client->keys({"Return"});
  const auto ended = client->trace().next(dialogEnded(kLoginPortrait));
  ASSERT_TRUE(ended);
  EXPECT_EQ((*ended)["result"], 2);
  // The dialog's result of 2 is not the exit status: leaving through Exit is a normal end with 0.
  EXPECT_EQ(client->waitForExit(), 0);
}

TEST_F(GuiClientTest, ASecondStartBringsTheFirstForwardAndEnds) {
  GuiHome home(display_, kSimPasswordKey);
  auto first = startAtLogin(home);
  GuiClient second(home);
  EXPECT_EQ(second.waitForExit(15s), 0) << second.errorOutput();
  // A wait of 0 ms only asks whether the first client has ended; it must still be running.
  EXPECT_FALSE(first->waitForExit(0ms));
}

// SIGKILL cannot be caught, so the first client gets no chance to clean up after itself, and the
// next one starts in the same home with whatever was left behind.
TEST_F(GuiClientTest, TheLockOfAKilledClientNeverBlocksTheNextStart) {
  GuiHome home(display_, kSimPasswordKey);
  {
    auto killed = startAtLogin(home);
    ::kill(killed->pid(), SIGKILL);
    // The killed client must be gone before the next start, which would otherwise be a second
    // start beside a running client and end at once.
    ASSERT_TRUE(killed->waitForExit());
  }
  GuiClient next(home);
  EXPECT_TRUE(next.waitForWindow()) << next.errorOutput();
}

TEST_F(GuiClientTest, ResizingAndTurningTheWindowLaysTheScreenOutAgain) {
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  // Wider than high, so the landscape template is used; ctrl+r then turns the screen back to
  // portrait.
  client->resize(640, 480);
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginLandscape)));
  client->keys({"ctrl+r"});
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
}

// The login waits for the recorder with the user's input held, as it always has, but the
// window goes on being laid out and painted meanwhile.
TEST_F(GuiClientTest, TheLoginScreenIsLaidOutAndPaintedWhileTheRecorderHoldsTheLogin) {
  nlohmann::json config = harrierConfig();
  config["login"] = {{"stallMs", 6000}};
  RecorderSimProcess recorder(config);
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  logInByKeys(*client, recorder.port(), kPassword);
  // The recorder logs the login as it answers it, after the stall.
  std::this_thread::sleep_for(500ms);

  client->resize(640, 480);
  client->keys({"F12"});
  // The pause of 500 ms and this limit of 2 s together stay well below the 6 s stall, so a client
  // blocked by the login could not answer in time.
  const auto shot = client->trace().next(anyScreenshot(), 2s);
  ASSERT_TRUE(shot) << "the screen answers while the login waits";
  EXPECT_TRUE(std::filesystem::exists((*shot)["file"].get<std::string>()));
  // An empty log means that the stall was not yet over when the screenshot came.
  EXPECT_TRUE(recorder.requests().empty()) << "still waiting for the recorder";
  // Laid out in landscape during the wait, it ends so once the login comes.
  const auto ended = client->trace().next(dialogEnded(kLoginLandscape), 10s);
  ASSERT_TRUE(ended);
  EXPECT_EQ((*ended)["result"], 1);
}

// Opening a FIFO for reading normally blocks until a writer opens it, and here none ever does. The
// client therefore has to notice the file's type instead of waiting for its contents.
TEST(GuiClientWithoutDisplayTest, ASettingsFileThatIsAFifoEndsTheStartAtOnce) {
  TemporaryFolder folder;
  const auto settings = folder.path() / "pocketeye.conf";
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  const CommandResult result =
      runCommand({POCKETEYE_PATH, "--config", settings.string()},
                 {{"DISPLAY", ""}, {"XDG_RUNTIME_DIR", folder.path().string()}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find(settings.string() + ": not a regular file"), std::string::npos)
      << result.err;
}

// SDL can pick its video driver from any of these variables, so all are emptied; one inherited
// from the surrounding session could still give the client a window.
TEST(GuiClientWithoutDisplayTest, SaysSoAndEndsWithStatus2) {
  TemporaryFolder folder;
  const CommandResult result =
      runCommand({POCKETEYE_PATH}, {{"DISPLAY", ""},
                                    {"WAYLAND_DISPLAY", ""},
                                    {"SDL_VIDEODRIVER", ""},
                                    {"XDG_RUNTIME_DIR", folder.path().string()},
                                    {"XDG_CONFIG_HOME", folder.path().string()}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("no window"), std::string::npos) << result.err;
  // A screen size that is not accepted ends the start with the same status 2.
  EXPECT_EQ(runCommand({POCKETEYE_PATH, "--screen", "12x34"}).exitCode, 2);
}

}  // namespace
}  // namespace pocketeye::testing
