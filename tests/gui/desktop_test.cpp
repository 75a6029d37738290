/*
 * Runs the client against a simulated recorder on a virtual X display with a session bus of its
 * own, and checks desktop notices, the keyring, the German texts and drawn Chinese text. A test
 * starts the recorder and the client, types as a user would, and waits for events in the client's
 * trace before going on, because keys sent too early would reach the wrong control. Results are
 * then read from outside: the bus calls, the keyring, the files in the home folder, the log or a
 * screenshot. The last test calls the notifier directly, without a client.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "gfx/png_image.h"
#include "gui_client.h"
#include "integration/sim_configs.h"
#include "shell/desktop_notifier.h"
#include "support/desktop_session.h"
#include "support/recorder_sim_process.h"
#include "support/scoped_environment.h"
#include "support/sim_switch.h"
#include "support/temporary_folder.h"

namespace pocketeye::testing {
namespace {

// Dialog and control numbers as they appear in the client's trace events; the waits below match on
// them.
constexpr int kLoginPortrait = 131;
constexpr int kPasswordKeyPortrait = 201;
constexpr int kMainPortrait = 195;
constexpr int kConnect = 1006;
constexpr int kRemember = 1005;
constexpr int kKeyReason = 1204;
constexpr int kCameraList = 164;
constexpr int kListWindow = 1097;
constexpr const char* kPassword = "s3cret";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kXmessage = "/usr/bin/xmessage";

using testing::contentOf;

// Another program's window on the display, which takes the input focus from the client.
class OtherWindow {
 public:
  explicit OtherWindow(const std::string& display)
      : display_(display),
        program_({kXmessage, "-name", "other", "another program"}, {{"DISPLAY", display}}) {}

  // False when it did not show.
  bool takeFocus() {
    // The program may still be starting, so --sync lets the search wait for a visible window. The
    // name it looks for is the one given to xmessage by -name.
    const CommandResult found =
        runCommand({kXdotool, "search", "--sync", "--onlyvisible", "--classname", "other"},
                   {{"DISPLAY", display_}});
    if (found.exitCode != 0 || found.out.empty()) return false;
    // The search prints one window id per line and the first is taken. Without a newline, find
    // gives npos and substr keeps the whole output.
    const std::string window = found.out.substr(0, found.out.find('\n'));
    // windowfocus sets the X input focus directly and so needs no window manager, and --sync
    // returns after the focus has moved.
    return runCommand({kXdotool, "windowfocus", "--sync", window}, {{"DISPLAY", display_}})
               .exitCode == 0;
  }

 private:
  std::string display_;
  BackgroundProcess program_;
};

// A camera that streams, on a recorder whose text channel pushes the script.
nlohmann::json streamingRecorder(const nlohmann::json& script = nlohmann::json::array()) {
  // With the default empty script the text channel is there but pushes nothing. Camera id 21 and
  // the name "Dome" are repeated in the tests below, so change them together.
  nlohmann::json config = harrierConfig();
  // The outer braces hold one element, a list of key and value pairs, so this becomes an array of
  // one object. With one pair of braces less it would be the object itself.
  config["cameras"] = {{{"id", 21},
                        {"channel", 0},
                        {"type", 3},
                        {"name", "Dome"},
                        {"stream", {{"codec", "H264"}, {"size", "176x144"}}},
                        {"profiles", {{{"name", "H.264"}, {"videoFormat", "H.264"}}}}}};
  config["textSession"] = {{"script", script}};
  return config;
}

// The client on the test's own bus, with no key in the environment unless one is given.
class DesktopGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here returns before the bus is checked, and the test body does not run.
    if (!display_.started()) GTEST_SKIP() << display_.failure();
    ASSERT_TRUE(bus_.started()) << bus_.failure();
  }

  std::unique_ptr<GuiClient> startClient(const GuiHome& home,
                                         std::vector<std::string> arguments = {}) {
    std::map<std::string, std::string> environment = bus_.environment();
    // The variable is set to empty rather than left out, and withKey_ is read at each start, so a
    // test must clear it before calling this.
    if (!withKey_) environment["POCKETEYE_PASSWORD_KEY"] = "";
    auto client = std::make_unique<GuiClient>(home, std::move(arguments), environment);
    // These checks record a failure but do not stop, so the caller gets a client object in either
    // case.
    EXPECT_TRUE(client->waitForWindow()) << client->errorOutput();
    EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
    return client;
  }

  // The camera list's first camera, played by Enter once the list has the focus.
  static void playFirstCamera(GuiClient& client, uint16_t port) {
    // A failed ASSERT leaves only this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    logInByKeys(client, port, kPassword);
    ASSERT_TRUE(client.trace().next(tabSet("list")));
    // Return goes to whatever has the focus, so the list window must have it first.
    ASSERT_TRUE(client.trace().next(focusOn(kCameraList, kListWindow)));
    client.keys({"Return"});
    ASSERT_TRUE(client.trace().next(stateIs("playControls", true)));
  }

  // A test's local clients and daemons are destroyed before these members, so they end while the
  // display and the bus still exist.
  XvfbDisplay display_;
  SessionBus bus_;
  bool withKey_ = true;
};

// Two starts share one home folder and one keyring. The first client lives in its own block, so it
// is gone before the keyring and the files are searched.
TEST_F(DesktopGuiTest, TheFirstStartAsksForTheKeyAndTheLoginIsRememberedInTheKeyringAlone) {
  TemporaryFolder keyringHome;
  const KeyringDaemon keyring(bus_, keyringHome.path(), KeyringDaemon::State::kUnlocked);
  ASSERT_TRUE(keyring.started()) << keyring.failure();
  RecorderSimProcess recorder(harrierConfig());
  GuiHome home(display_, "");
  // Stays false for the second start too, so that start cannot take the key from the environment
  // either.
  withKey_ = false;
  {
    auto client = startClient(home);
    client->type("127.0.0.1");
    // Down moves to the port field, End puts the caret behind its text, and four BackSpaces clear
    // a preset of four digits. A longer preset would leave digits in front of the port typed next.
    client->keys({"Down", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    client->type(std::to_string(recorder.port()));
    client->keys({"Down"});
    client->type("admin");
    client->keys({"Down"});
    client->type(kPassword);
    client->keys({"Down"});
    ASSERT_TRUE(client->trace().next(focusOn(kLoginPortrait, kRemember)));
    // Return ticks the box that has the focus, and Down moves on to Connect.
    client->keys({"Return", "Down"});
    ASSERT_TRUE(client->trace().next(focusOn(kLoginPortrait, kConnect)));
    client->keys({"Return"});
    ASSERT_TRUE(client->trace().next(dialogShown(kPasswordKeyPortrait)));
    client->type(kSimPasswordKey);
    client->keys({"Return"});
    ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  }
  // The key and the password are two separate items, so --all is needed; without it the search
  // stops at one match.
  const CommandResult found =
      runCommand({"/usr/bin/secret-tool", "search", "--all", "application", "pocketeye"},
                 keyring.environment());
  EXPECT_NE(found.out.find(std::string("secret = ") + kSimPasswordKey), std::string::npos)
      << found.out;
  EXPECT_NE(found.out.find(std::string("secret = ") + kPassword), std::string::npos) << found.out;
  for (const auto& file : std::filesystem::recursive_directory_iterator(home.folder())) {
    if (!file.is_regular_file()) continue;
    EXPECT_EQ(contentOf(file.path()).find(kPassword), std::string::npos) << file;
    EXPECT_EQ(contentOf(file.path()).find(kSimPasswordKey), std::string::npos) << file;
  }

  // The next start has both: Connect is all it takes.
  std::filesystem::remove(home.tracePath());
  // With the first run's trace removed, the events read below belong to this start. The key
  // question of the first run could otherwise fail the loop at the end.
  auto again = startClient(home);
  // From the address field the five steps go to port, user name, password, the remember box and
  // Connect.
  again->keys({"Down", "Down", "Down", "Down", "Down"});
  ASSERT_TRUE(again->trace().next(focusOn(kLoginPortrait, kConnect)));
  again->keys({"Return"});
  EXPECT_TRUE(again->trace().next(dialogShown(kMainPortrait)));
  // Looks through the whole trace, so a key question at any moment before the main screen counts
  // as a failure.
  for (const nlohmann::json& event : again->trace().all())
    EXPECT_FALSE(dialogShown(kPasswordKeyPortrait)(event)) << event;
}

TEST_F(DesktopGuiTest, AKickNotifiesTheDesktopWhileAnotherWindowHasTheFocus) {
  const NotificationDaemon daemon(bus_, display_.name());
  ASSERT_TRUE(daemon.started()) << daemon.failure();
  // The monitor has to listen before the client can send anything, or a call could pass unseen.
  const NotifyCallMonitor monitor(bus_);
  ASSERT_TRUE(monitor.started());
  // Six seconds leave time for the login and for the other window to take the focus before the
  // kick.
  RecorderSimProcess recorder(
      streamingRecorder({{{"atMs", 6000}, {"message", "KICKBYSERVER"}, {"reason", 2}}}));
  GuiHome home(display_, kSimPasswordKey);
  auto client = startClient(home);
  logInByKeys(*client, recorder.port(), kPassword);
  ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  OtherWindow other(display_.name());
  ASSERT_TRUE(other.takeFocus());

  // The quotes belong to the monitor's output, so the whole argument must match and not just a
  // part of it.
  EXPECT_TRUE(monitor.waitFor("string \"User account was removed\"")) << monitor.calls();
  const std::string calls = monitor.calls();
  for (const char* part : {"string \"ZAVO Pocketeye\"", "string \"Server: 127.0.0.1\"",
                           "string \"desktop-entry\"", "string \"pocketeye\""})
    EXPECT_NE(calls.find(part), std::string::npos) << part << " in\n" << calls;
  // The notice comes in addition to the message box, not in its place.
  EXPECT_TRUE(client->trace().next(anyMessageBox()));
}

TEST_F(DesktopGuiTest, ALostCameraAndItsReturnNotifyWhileAnotherWindowHasTheFocus) {
  const NotificationDaemon daemon(bus_, display_.name());
  ASSERT_TRUE(daemon.started()) << daemon.failure();
  const NotifyCallMonitor monitor(bus_);
  ASSERT_TRUE(monitor.started());
  RecorderSimProcess recorder(streamingRecorder());
  GuiHome home(display_, kSimPasswordKey);
  auto client = startClient(home);
  // The stream must be playing before the outage, or there would be nothing to lose.
  ASSERT_NO_FATAL_FAILURE(playFirstCamera(*client, recorder.port()));
  OtherWindow other(display_.name());
  ASSERT_TRUE(other.takeFocus());

  switchRecorderSim(recorder.port(), "Media-Outage: on");
  // The loss has to be noticed before the outage ends; a short gap might otherwise pass without a
  // notice.
  EXPECT_TRUE(monitor.waitFor("string \"Camera stream lost: Dome\"")) << monitor.calls();
  switchRecorderSim(recorder.port(), "Media-Outage: off");
  // Opened again 15 seconds after it was lost.
  EXPECT_TRUE(monitor.waitFor("string \"Camera stream back: Dome\"", 30s)) << monitor.calls();
  // One notice for the loss and one for the return: attempts to reopen the stream in between must
  // add none.
  EXPECT_EQ(monitor.count(), 2) << monitor.calls();
}

TEST_F(DesktopGuiTest, WithoutANotificationServiceAKickStillShowsAndTheLogSaysSoOnce) {
  // No notification daemon is started here. The script pushes two messages half a second apart,
  // since a single one would say little about the log line not being repeated.
  RecorderSimProcess recorder(streamingRecorder(
      {{{"atMs", 4000}, {"message", "EVENTACTIONINFO"}, {"eventType", 101}, {"eventEnable", 1}},
       {{"atMs", 4500}, {"message", "KICKBYSERVER"}, {"reason", 0}}}));
  GuiHome home(display_, kSimPasswordKey);
  auto client = startClient(home, {"-v"});
  logInByKeys(*client, recorder.port(), kPassword);
  ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  OtherWindow other(display_.name());
  ASSERT_TRUE(other.takeFocus());
  ASSERT_TRUE(client->trace().next(anyMessageBox()));
  ASSERT_TRUE(client->waitForWindow());  // back to the client
  client->keys({"Return"});
  ASSERT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
  const std::string said = "no notification service took a notice";
  const std::string log = client->errorOutput();
  const std::size_t first = log.find(said);
  EXPECT_NE(first, std::string::npos) << log;
  // The second search starts one character after the first hit. If there was no hit, npos + 1
  // wraps to 0 and the search finds nothing again, so just the check above fails.
  EXPECT_EQ(log.find(said, first + 1), std::string::npos) << log;
}

TEST_F(DesktopGuiTest, InGermanTheLoginScreenAndTheKeyQuestionSpeakGerman) {
  RecorderSimProcess recorder(harrierConfig());
  GuiHome home(display_, "");
  // Built by hand because startClient takes no extra variables; withKey_ has no effect here, so
  // the key is emptied directly.
  std::map<std::string, std::string> environment = bus_.environment();
  environment["POCKETEYE_PASSWORD_KEY"] = "";
  // LC_ALL overrides LANG and the other LC_ variables, so the language does not depend on the
  // machine running the test.
  environment["LC_ALL"] = "de_DE.UTF-8";
  GuiClient client(home, {}, environment);
  ASSERT_TRUE(client.waitForWindow()) << client.errorOutput();
  ASSERT_TRUE(client.trace().next(dialogShown(kLoginPortrait)));
  client.keys({"F12"});
  ASSERT_TRUE(client.trace().next(anyScreenshot()));

  logInByKeys(client, recorder.port(), "wrong");
  ASSERT_TRUE(client.trace().next(dialogShown(kPasswordKeyPortrait)));
  // Enter on the empty field gives the count of 0 in the message. The dialog stays open, so the
  // key can be typed afterwards.
  client.keys({"Return"});
  EXPECT_TRUE(client.trace().next(textOf(kPasswordKeyPortrait, kKeyReason,
                                         "Der Schlüssel hat 0 Zeichen; er braucht genau 12.")));
  client.type(kSimPasswordKey);
  client.keys({"Return"});
  // The key is right by now and the password is still wrong, so this refusal is about the login
  // and not about the key.
  const auto denial = client.trace().next(anyMessageBox());
  ASSERT_TRUE(denial);
  EXPECT_EQ((*denial)["text"],
            "Anmeldung abgelehnt. Bitte Benutzername und Passwort erneut eingeben");
  EXPECT_EQ((*denial)["caption"], "Fehler");
}

// The glyphs' pixels of a line of text in one colour, found in a screenshot.
class InkMask {
 public:
  // Pixels are stored row by row from the area's top left corner, with right and bottom excluded.
  // The colour must match exactly, so blended pixels at a glyph's edge do not count as ink.
  InkMask(const CDibSection& screen, const Rect& area, Argb ink) : area_(area) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        inked_.push_back(screen.pixel(x, y) == ink);
  }

  int count() const { return static_cast<int>(std::ranges::count(inked_, true)); }

  // The fewest pixels in which the ink's first stretch, of any width from 8 pixels to the
  // widest glyph, differs from the stretch that follows it: a line of one glyph drawn twice (the
  // missing-glyph box for every character) matches itself at the glyph's advance.
  int leastSelfDifference(int widestGlyph) const {
    // Skips the blank columns on the left. Without any ink, first ends at the area's width, the
    // loop below does not run and the result is 0.
    int first = 0;
    while (first < area_.width() && !inColumn(first))
      ++first;
    // The total ink is the starting value, and it is also the result when the area is too narrow
    // for a single comparison.
    int least = count();
    // The bound keeps x + shift inside the row: in an area 240 wide with the first ink at 130, the
    // last shift is 55, as 130 + 110 = 240. Shifts under 8 would compare so few columns that any
    // glyph could seem to repeat.
    for (int shift = 8; shift <= widestGlyph && first + 2 * shift <= area_.width(); ++shift) {
      int differ = 0;
      for (int y = 0; y < area_.height(); ++y)
        for (int x = first; x < first + shift; ++x)
          differ += at(x, y) != at(x + shift, y) ? 1 : 0;
      // One glyph drawn twice with an advance of 14 gives 0 at shift 14, and that 0 stays the
      // minimum.
      least = std::min(least, differ);
    }
    return least;
  }

 private:
  // Coordinates are relative to the area and are not checked; an x beyond the width would read
  // from the next row.
  bool at(int x, int y) const { return inked_[static_cast<std::size_t>(y * area_.width() + x)]; }
  bool inColumn(int x) const {
    for (int y = 0; y < area_.height(); ++y)
      if (at(x, y)) return true;
    return false;
  }

  Rect area_;
  std::vector<bool> inked_;
};

std::vector<uint8_t> bytesOf(const std::filesystem::path& file) {
  // Binary mode and stream buffer iterators keep every byte, white space included. A file that
  // cannot be opened gives an empty vector.
  std::ifstream input(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// A recorder set to a Chinese code page sends the till's text in it; the text's characters are
// in no font of the skin's and come from a fallback font.
TEST_F(DesktopGuiTest, ChinesePointOfSaleTextDrawsItsOwnGlyphs) {
  // A COLORREF holds its bytes as blue, green, red from high to low: 00, 80, FF.
  constexpr uint32_t kOrange = 0x000080FF;   // COLORREF: red 255, green 128
  // Green 128 keeps six bits, 128 >> 2 = 32, and widens again to (32 << 2) | (32 >> 4) = 130,
  // which is 0x82. Red 255 and blue 0 come through unchanged.
  constexpr Argb kShownOrange = 0xFFFF8200;  // the same through the RGB565 picture
  // Sent 100 ms before the sale, so the font and the colour are set when the text arrives.
  const nlohmann::json style = {{"atMs", 0},
                                {"message", "TEXTOSDINFO"},
                                {"fontName", "Tahoma"},
                                {"fontSize", 14},
                                {"bold", 0},
                                {"italic", 0},
                                {"edge", 0},
                                {"fontColor", kOrange},
                                {"bgColor", 0},
                                {"bgOpacity", 200}};
  const nlohmann::json sale = {{"atMs", 100},         {"message", "TEXTTRANSACTION"},
                               {"cameraId", 21},      {"complete", 1},
                               {"useDefaultRect", 1}, {"text", "\u6536\u94f6"}};  // 收银
  nlohmann::json config = streamingRecorder({style, sale});
  // The recorder encodes the text with this code page and the client decodes it with the one in
  // its environment below, so the two must agree.
  config["codePage"] = "CP936";
  RecorderSimProcess recorder(config);
  GuiHome home(display_, kSimPasswordKey);
  std::map<std::string, std::string> environment = bus_.environment();
  environment["POCKETEYE_CODE_PAGE"] = "CP936";
  GuiClient client(home, {}, environment);
  ASSERT_TRUE(client.waitForWindow()) << client.errorOutput();
  ASSERT_TRUE(client.trace().next(dialogShown(kLoginPortrait)));
  ASSERT_NO_FATAL_FAILURE(playFirstCamera(client, recorder.port()));
  // No trace event is awaited for the text itself, so this pause gives it time to arrive and be
  // drawn before the screenshot.
  std::this_thread::sleep_for(500ms);
  client.keys({"F12"});
  const auto shot = client.trace().next(anyScreenshot());
  ASSERT_TRUE(shot);
  const auto screen = decodePngImage(bytesOf(std::string((*shot)["file"])));
  ASSERT_TRUE(screen);
  // In the video's lower half, on the left.
  const InkMask text(*screen, {0, 170, 240, 340}, kShownOrange);
  // Makes sure there is text to judge; an empty area would also fail the next check, but with a
  // misleading message.
  EXPECT_GT(text.count(), 40);
  EXPECT_GT(text.leastSelfDifference(60), 20) << "the characters look alike, as missing glyphs do";
}

// In the program itself: what a notice carries to the daemon.
TEST(DesktopNotifierTest, ANoticeReachesTheDaemonWithTheProgramsNameEntryAndHints) {
  XvfbDisplay display;
  if (!display.started()) GTEST_SKIP() << display.failure();
  SessionBus bus;
  ASSERT_TRUE(bus.started()) << bus.failure();
  const NotificationDaemon daemon(bus, display.name());
  ASSERT_TRUE(daemon.started()) << daemon.failure();
  const NotifyCallMonitor monitor(bus);
  ASSERT_TRUE(monitor.started());
  // The notifier runs in this process, so the test's bus address must be in its own environment
  // before the notifier is made and for as long as it lives.
  const ScopedEnvironment address({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  {
    CDesktopNotifier notifier;
    notifier.notify({"Camera stream lost: Door", "Server: 192.0.2.7", "network.disconnected",
                     DesktopNotice::Urgency::kCritical});
    // Comes before the notifier is destroyed, so that the notice is sent while it still exists.
    notifier.flush();
  }
  ASSERT_TRUE(monitor.waitFor("Camera stream lost: Door")) << monitor.calls();
  const std::string calls = monitor.calls();
  // "byte 2" is the urgency hint, where the desktop notification standard counts 0 as low, 1 as
  // normal and 2 as critical.
  for (const char* part :
       {"string \"ZAVO Pocketeye\"", "string \"pocketeye\"", "string \"Server: 192.0.2.7\"",
        "string \"desktop-entry\"", "string \"network.disconnected\"", "byte 2"})
    EXPECT_NE(calls.find(part), std::string::npos) << part << " in\n" << calls;
}

}  // namespace
}  // namespace pocketeye::testing
