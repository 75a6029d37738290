#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui_client.h"
#include "integration/sim_configs.h"
#include "support/recorder_sim_process.h"

namespace pocketeye::testing {
namespace {

constexpr int kLoginPortrait = 131;
constexpr int kLoginLandscape = 133;
constexpr int kCameraList = 164;
constexpr int kListWindow = 1097;
constexpr int kPageIndicator = 1091;
constexpr int kSnapshotPortrait = 160;
constexpr const char* kPassword = "s3cret";
constexpr Size kPortraitWindow{480, 640};
constexpr Size kMonitor{1280, 720};
constexpr const char* kFullScreenState = "_NET_WM_STATE_FULLSCREEN";
// In the portrait live view of 480 x 640: the middle of the picture and the full-screen key.
constexpr Point kPicture{240, 180};
constexpr Point kFullScreenKey{100, 485};
// Where a tap shows the full-screen pad, and its back key then: alone at the tap point for a
// camera without PTZ, a key of 58 pixels.
constexpr Point kPadTap{100, 100};
constexpr Point kPadBack{100 + 29, 100 + 29};

// Ten cameras, the first with sound.
nlohmann::json tenCameras() {
  nlohmann::json config = numberedCameras(10, 100);
  config["cameras"][0]["stream"]["audio"] = true;
  return config;
}

std::vector<nlohmann::json> logins(const RecorderSimProcess& recorder, std::size_t atLeast = 1) {
  return requestsOf(recorder, "USERLOGIN", atLeast);
}

bool hasFullScreenState(GuiClient& client) {
  return client.windowProperty("_NET_WM_STATE").find(kFullScreenState) != std::string::npos;
}

// Fills the form the desktop's way: Tab from field to field (each reached with its text
// selected, so the port typed replaces the 5150 there), Enter in the password field to connect.
void logInByTab(GuiClient& client, uint16_t port) {
  client.type("127.0.0.1");
  client.keys({"Tab"});
  client.type(std::to_string(port));
  client.keys({"Tab"});
  client.type("admin");
  client.keys({"Tab"});
  client.type(kPassword);
  client.keys({"Return"});
}

class DesktopWindowTest : public ::testing::Test {
 protected:
  explicit DesktopWindowTest(Size monitor = {1280, 1024}) : display_(monitor) {}

  void SetUp() override {
    if (!display_.started()) GTEST_SKIP() << display_.failure();
  }

  std::unique_ptr<GuiClient> loggedIn(const GuiHome& home, const RecorderSimProcess& recorder) {
    auto client = startAtLogin(home);
    logInByTab(*client, recorder.port());
    EXPECT_TRUE(client->trace().next(tabSet("list")));
    EXPECT_TRUE(client->trace().next(focusOn(kCameraList, kListWindow)));
    return client;
  }

  // From the camera list, the first camera in the live view with its stream playing.
  static void playFirstCamera(GuiClient& client) {
    client.keys({"Return"});
    ASSERT_TRUE(client.trace().next(tabSet("live")));
    ASSERT_TRUE(client.trace().next(stateIs("playControls", true)));
  }

  XvfbDisplay display_;
};

TEST_F(DesktopWindowTest, TabSelectsEachFieldAndEnterInThePasswordConnects) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = loggedIn(home, recorder);
  const auto sent = logins(recorder);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0]["headers"]["Username"], "admin");
  EXPECT_EQ(sent[0]["passwordValid"], true);
}

// Cut and paste build the user name; copying and cutting the password do nothing, so that the
// name pasted last is what the cut left on the clipboard and the password is whole.
TEST_F(DesktopWindowTest, ClipboardKeysCutAndPasteTextButNeverAPassword) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  client->type("127.0.0.1");
  client->keys({"Tab"});
  client->type(std::to_string(recorder.port()));
  client->keys({"Tab"});
  client->type("min");
  client->keys({"ctrl+a", "ctrl+x"});
  client->type("ad");
  client->keys({"ctrl+v", "Tab"});
  client->type(kPassword);
  client->keys({"ctrl+a", "ctrl+c", "ctrl+x", "shift+Tab", "ctrl+v", "Tab", "Return"});
  ASSERT_TRUE(client->trace().next(anyMessageBox())) << "the user \"min\" is refused";
  const auto sent = logins(recorder);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0]["headers"]["Username"], "min");
  EXPECT_EQ(sent[0]["headers"]["Password-Length"], "6");
}

TEST_F(DesktopWindowTest, ControlQLogsOutAndQuits) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = loggedIn(home, recorder);
  client->keys({"ctrl+q"});
  EXPECT_EQ(client->waitForExit(), 0);
  EXPECT_EQ(requestsOf(recorder, "USERLOGOUT").size(), 1U);
}

// Ten cameras: one page of 4 x 4, two of 3 x 3, three of 2 x 2.
TEST_F(DesktopWindowTest, TheCameraListTurnsPagesAndPicksItsGridByKeys) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = loggedIn(home, recorder);
  const std::array<std::pair<const char*, const char*>, 6> steps{{{"2", "1/3"},
                                                                  {"Next", "2/3"},
                                                                  {"Next", "3/3"},
                                                                  {"Prior", "2/3"},
                                                                  {"3", "1/2"},
                                                                  {"4", "1/1"}}};
  for (const auto& [key, page] : steps) {
    client->keys({key});
    EXPECT_TRUE(client->trace().next(textOf(kCameraList, kPageIndicator, page))) << key;
  }
}

TEST_F(DesktopWindowTest, TheLiveViewTakesItsSnapshotAndAudioByKeysAndZoomsByTheMouse) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = loggedIn(home, recorder);
  ASSERT_NO_FATAL_FAILURE(playFirstCamera(*client));

  client->keys({"s"});
  ASSERT_TRUE(client->trace().next(dialogShown(kSnapshotPortrait)));
  client->keys({"Return"});  // Save
  ASSERT_TRUE(client->trace().next(dialogEnded(kSnapshotPortrait)));
  client->keys({"m"});
  ASSERT_TRUE(client->trace().next(stateIs("audio", true)));
  const auto switches = requestsOf(recorder, "ENABLEAUDIOVIDEO");
  ASSERT_EQ(switches.size(), 1U);
  EXPECT_EQ(switches[0]["headers"]["EnableAudio"], "1");

  // Two notches near the picture's middle: 1.25 x 1.25 times, around that point rather than a
  // corner of the 176 x 144 picture.
  client->wheel(kPicture.x, kPicture.y, 2);
  const auto zoomed = client->trace().next(
      [](const nlohmann::json& event) { return event["event"] == "zoom" && event["zoom"] > 1.5; });
  ASSERT_TRUE(zoomed);
  EXPECT_EQ((*zoomed)["zoom"], 1.5625);
  const std::vector<int> shown = (*zoomed)["shown"];
  EXPECT_GT(shown[0], 0) << (*zoomed).dump();
  EXPECT_GT(shown[1], 0) << (*zoomed).dump();
  EXPECT_LT(shown[2], 176) << (*zoomed).dump();
  EXPECT_LT(shown[3], 144) << (*zoomed).dump();
  // Dragged to the right, the picture shows more of its left.
  client->press(kPicture.x, kPicture.y);
  client->release(kPicture.x + 100, kPicture.y);
  const auto dragged = client->trace().next([&](const nlohmann::json& event) {
    return event["event"] == "zoom" && event["shown"][0] < shown[0];
  });
  EXPECT_TRUE(dragged);
  EXPECT_EQ(requestsOf(recorder, "PTZCONTROL").size(), 0U) << "nothing reaches the camera";
}

// A screen a window manager shows full screen, with the window on the whole of it.
class FullScreenTest : public DesktopWindowTest {
 protected:
  FullScreenTest() : DesktopWindowTest(kMonitor) {}

  void SetUp() override {
    DesktopWindowTest::SetUp();
    if (!windowManager_.started()) GTEST_SKIP() << windowManager_.failure();
  }

  // The window covers the monitor, and the window manager says so.
  static void expectFullScreen(GuiClient& client) {
    EXPECT_TRUE(client.waitForSize(kMonitor)) << client.geometry()->width();
    EXPECT_TRUE(hasFullScreenState(client)) << client.windowProperty("_NET_WM_STATE");
  }

  // The live view's full-screen key, and the picture on the whole monitor.
  static void pressFullScreenKey(GuiClient& client) {
    client.click(kFullScreenKey.x, kFullScreenKey.y);
    ASSERT_TRUE(client.trace().next(stateIs("fullScreen", true)));
    expectFullScreen(client);
  }

  static void expectWindowed(GuiClient& client) {
    EXPECT_TRUE(client.waitForSize(kPortraitWindow)) << client.geometry()->width();
    EXPECT_FALSE(hasFullScreenState(client)) << client.windowProperty("_NET_WM_STATE");
  }

  WindowManager windowManager_{display_};
};

TEST_F(FullScreenTest, F11PutsTheWindowOnTheWholeMonitorAndBackAndTheDialogsFollow) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  EXPECT_NE(client->windowProperty("_NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos)
      << "the program's icon for the window manager";
  client->keys({"F11"});
  ASSERT_TRUE(client->trace().next(stateIs("windowFullScreen", true)));
  expectFullScreen(*client);
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginLandscape))) << "laid out for the monitor";
  client->keys({"F11"});
  ASSERT_TRUE(client->trace().next(stateIs("windowFullScreen", false)));
  expectWindowed(*client);
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
}

// Whether the picture lies on the whole monitor: its bars (an eighth of the width each) run from
// the top to the bottom in the colour of the middle row at nearly every column looked at, and no
// stretch of the middle row wider than a quarter of the monitor is black, as a part without the
// picture would be.
bool pictureCoversTheMonitor(const CDibSection& screen) {
  const auto near = [](Argb a, Argb b) {
    const auto close = [](uint8_t x, uint8_t y) { return std::abs(int{x} - int{y}) < 48; };
    return close(argbRed(a), argbRed(b)) && close(argbGreen(a), argbGreen(b)) &&
           close(argbBlue(a), argbBlue(b));
  };
  constexpr Argb kDesktop = 0xFF202028;
  constexpr Argb kBlack = 0xFF000000;
  const int middle = screen.height() / 2;
  int whole = 0;
  const std::array<int, 5> columns{2, 320, 640, 960, screen.width() - 3};
  for (const int x : columns) {
    const Argb centre = screen.pixel(x, middle);
    if (!near(centre, kDesktop) && near(screen.pixel(x, 2), centre) &&
        near(screen.pixel(x, screen.height() - 3), centre))
      ++whole;
  }
  int blackRun = 0;
  int longestBlackRun = 0;
  for (int x = 0; x < screen.width(); ++x) {
    blackRun = near(screen.pixel(x, middle), kBlack) ? blackRun + 1 : 0;
    longestBlackRun = std::max(longestBlackRun, blackRun);
  }
  return whole >= 4 && longestBlackRun < screen.width() / 4;
}

TEST_F(FullScreenTest, TheFullScreenKeyShowsThePictureOverTheWholeMonitorUntilBackOrF11) {
  RecorderSimProcess recorder(tenCameras());
  GuiHome home(display_, kSimPasswordKey);
  auto client = loggedIn(home, recorder);
  ASSERT_NO_FATAL_FAILURE(playFirstCamera(*client));

  ASSERT_NO_FATAL_FAILURE(pressFullScreenKey(*client));
  EXPECT_EQ(requestsOf(recorder, "SETUP", 2).back()["url"], "zasp://127.0.0.1/live#100_Low");
  ASSERT_TRUE(client->trace().next(stateIs("playControls", true)));
  std::this_thread::sleep_for(1500ms);
  const std::unique_ptr<CDibSection> screen = captureScreen(display_.name());
  ASSERT_TRUE(screen);
  EXPECT_TRUE(pictureCoversTheMonitor(*screen));
  client->wheel(640, 360, 1);
  EXPECT_TRUE(client->trace().next(
      [](const nlohmann::json& event) { return event["event"] == "zoom" && event["zoom"] > 1; }));

  client->click(kPadTap.x, kPadTap.y);
  std::this_thread::sleep_for(300ms);
  client->click(kPadBack.x, kPadBack.y);
  ASSERT_TRUE(client->trace().next(stateIs("fullScreen", false)));
  expectWindowed(*client);
  EXPECT_EQ(requestsOf(recorder, "SETUP", 3).back()["url"], "zasp://127.0.0.1/live#100_Minimum");

  ASSERT_TRUE(client->trace().next(stateIs("playControls", true)));
  ASSERT_NO_FATAL_FAILURE(pressFullScreenKey(*client));
  client->keys({"F11"});
  ASSERT_TRUE(client->trace().next(stateIs("fullScreen", false)));
  expectWindowed(*client);
}

// How many pixels of the window have the message box's caption colour.
int captionPixels(const CDibSection& window) {
  constexpr Argb kCaption = 0xFF316AC5;
  int count = 0;
  for (int y = 0; y < window.height(); ++y) {
    for (int x = 0; x < window.width(); ++x)
      count += window.pixel(x, y) == kCaption ? 1 : 0;
  }
  return count;
}

// The recorder kicks the session while its camera plays full screen: the client leaves full
// screen and says so in a message the user sees in the window, not one laid out for the monitor
// it left.
TEST_F(FullScreenTest, AKickInFullScreenIsToldInTheWindow) {
  nlohmann::json config = tenCameras();
  config["hasTextSession"] = 1;
  // Late enough for the login, the play and full screen on a loaded machine.
  config["textSession"] = {
      {"script", {{{"atMs", 15000}, {"message", "KICKBYSERVER"}, {"reason", 0}}}}};
  RecorderSimProcess recorder(config);
  GuiHome home(display_, kSimPasswordKey);
  auto client = loggedIn(home, recorder);
  ASSERT_NO_FATAL_FAILURE(playFirstCamera(*client));
  ASSERT_NO_FATAL_FAILURE(pressFullScreenKey(*client));

  ASSERT_TRUE(client->trace().next(stateIs("fullScreen", false), 30s));
  ASSERT_TRUE(client->trace().next(anyMessageBox()));
  expectWindowed(*client);
  std::this_thread::sleep_for(1s);
  const std::unique_ptr<CDibSection> window = client->captureWindow();
  ASSERT_TRUE(window);
  // The caption bar: its padded line across most of the box's width.
  EXPECT_GT(captionPixels(*window), 150 * 14) << "the message is not in the window";
  client->keys({"Return"});
  EXPECT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
}

// The login screen's first label, "Address": the rows of its light glyphs under the task bar
// (52 of the screen's pixels), in the left third of the window; the first and the last.
std::pair<int, int> labelRows(const CDibSection& window, int scale) {
  const auto light = [](Argb pixel) {
    return std::min({argbRed(pixel), argbGreen(pixel), argbBlue(pixel)}) >= 200;
  };
  int first = -1;
  int last = -1;
  for (int y = 52 * scale + 2; y < window.height(); ++y) {
    int lit = 0;
    for (int x = 0; x < window.width() / 3; ++x)
      lit += light(window.pixel(x, y)) ? 1 : 0;
    // The white field under the label ends it.
    if (lit > window.width() / 4) break;
    if (lit == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  return {first, last};
}

// The window as the X server shows it once the login screen's label is there (the window is
// drawn a moment after the dialog is made); none when it never shows.
std::unique_ptr<CDibSection> labelShown(GuiClient& client, int scale) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    std::unique_ptr<CDibSection> window = client.captureWindow();
    if (window && labelRows(*window, scale).first > 0) return window;
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(100ms);
  }
}

// Squares of two by two pixels of the label that are not of one colour: none in a picture
// enlarged twice from one of half the size.
int mixedSquares(const CDibSection& window, std::pair<int, int> rows) {
  int mixed = 0;
  for (int y = rows.first & ~1; y + 1 <= rows.second; y += 2) {
    for (int x = 0; x + 1 < window.width() / 3; x += 2) {
      const Argb corner = window.pixel(x, y);
      if (window.pixel(x + 1, y) != corner || window.pixel(x, y + 1) != corner ||
          window.pixel(x + 1, y + 1) != corner)
        ++mixed;
    }
  }
  return mixed;
}

TEST(HighResolutionDisplayTest, TheScreenIsDrawnAtTwiceItsSizeWithTextOfTwiceTheHeight) {
  XvfbDisplay display({1600, 1400}, 192);
  if (!display.started()) GTEST_SKIP() << display.failure();
  GuiHome home(display, kSimPasswordKey);

  auto sharp = startAtLogin(home);
  EXPECT_TRUE(sharp->waitForSize({960, 1280})) << "twice the 480 x 640 screen";
  const std::unique_ptr<CDibSection> large = labelShown(*sharp, 2);
  sharp->keys({"ctrl+q"});
  ASSERT_EQ(sharp->waitForExit(), 0);

  auto plain = std::make_unique<GuiClient>(home, std::vector<std::string>{"--scale", "1"});
  ASSERT_TRUE(plain->waitForWindow());
  ASSERT_TRUE(plain->trace().next(dialogShown(kLoginPortrait)));
  EXPECT_TRUE(plain->waitForSize(kPortraitWindow));
  const std::unique_ptr<CDibSection> small = labelShown(*plain, 1);
  ASSERT_TRUE(large && small);

  const auto [largeTop, largeBottom] = labelRows(*large, 2);
  const auto [smallTop, smallBottom] = labelRows(*small, 1);
  const double ratio =
      static_cast<double>(largeBottom - largeTop + 1) / (smallBottom - smallTop + 1);
  EXPECT_NEAR(ratio, 2.0, 0.2) << smallBottom - smallTop + 1 << " and "
                               << largeBottom - largeTop + 1 << " rows";
  EXPECT_GT(mixedSquares(*large, {largeTop, largeBottom}), 20) << "drawn, not enlarged";
}

}  // namespace
}  // namespace pocketeye::testing
