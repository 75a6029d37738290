#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gfx/png_image.h"
#include "gui_client.h"
#include "integration/sim_configs.h"
#include "support/recorder_sim_process.h"

namespace pocketeye::testing {
namespace {

constexpr int kCameraList = 164;
constexpr int kListWindow = 1097;
constexpr int kRefresh = 1020;
constexpr int kName = 1049;
constexpr int kPageIndicator = 1091;
constexpr int kLiveView = 165;
constexpr int kBack = 1099;
constexpr int kCameras = 10;
constexpr uint32_t kFirstCameraId = 100;
constexpr int kScreenWidth = 480;

// The bars of a snapshot from left to right; the leftmost is bar (camera ID mod 8).
constexpr std::array<Argb, 8> kBars{0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                    0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};

// Overloads the three-argument textOf of gui_client.h with the template fixed to the camera list.
UiTraceReader::Match textOf(int controlId, const std::string& text) {
  return [controlId, text](const nlohmann::json& event) {
    return event["event"] == "text" && event["template"] == kCameraList &&
           event["control"] == controlId && event["text"] == text;
  };
}

// The channels of kBars are 0 or 255, so two different bars lie 255 apart in at least one channel.
// With a tolerance below 80 a scaled or blended pixel still matches its own bar but never two of
// them.
bool near(Argb seen, Argb wanted) {
  const auto close = [](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) < 80; };
  return close(argbRed(seen), argbRed(wanted)) && close(argbGreen(seen), argbGreen(wanted)) &&
         close(argbBlue(seen), argbBlue(wanted));
}

std::unique_ptr<CDibSection> readPng(const std::string& file) {
  std::ifstream input(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(input), {}};
  return decodePngImage(bytes);
}

class CameraListGuiTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so the tests may rely on client_ and home_
  // being set.
  void SetUp() override {
    if (!display_.started()) GTEST_SKIP() << display_.failure();
    home_ = std::make_unique<GuiHome>(display_, kSimPasswordKey);
    client_ = std::make_unique<GuiClient>(*home_);
    ASSERT_TRUE(client_->waitForWindow()) << client_->errorOutput();
    client_->type("127.0.0.1");
    // Down leaves the address for the port field; four BackSpaces from its end clear a port of up
    // to four digits before the recorder's is typed.
    client_->keys({"Down", "End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    client_->type(std::to_string(recorder_.port()));
    client_->keys({"Down"});
    client_->type("admin");
    client_->keys({"Down"});
    client_->type("s3cret");
    // Two Downs lead from the password to Connect, which Return presses.
    client_->keys({"Down", "Down", "Return"});
    ASSERT_TRUE(client_->trace().next(tabSet("list")));
    ASSERT_TRUE(client_->trace().next(focusOn(kCameraList, kListWindow)));
  }

  // The picture of the screen that F12 saves.
  std::unique_ptr<CDibSection> screenshot() {
    // The wait starts behind the events already passed, so the file named by an earlier screenshot
    // event is not read again. On a timeout the result is null.
    client_->keys({"F12"});
    const auto taken = client_->trace().next(
        [](const nlohmann::json& event) { return event["event"] == "screenshot"; });
    return taken ? readPng((*taken)["file"]) : nullptr;
  }

  // Screenshots until one shows the grid (the engine paints it on its ticks, perhaps once
  // while the list is still being filled), then one of the finished grid; its top.
  std::unique_ptr<CDibSection> gridScreenshot(int& top) {
    // The deadline is looked at only after a picture was taken, so there is at least one try. When
    // time runs out top may still be -1, which is why callers check that it is above 0.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
      auto screen = screenshot();
      top = screen ? gridTop(*screen) : -1;
      if (top > 0 || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(100ms);
    }
    // top comes from the earlier picture and the returned one is newer; the pause gives the list
    // time to fill.
    std::this_thread::sleep_for(300ms);
    return screenshot();
  }

  // The top of the grid: the first row of the rightmost column brighter than the skin.
  static int gridTop(const CDibSection& screen) {
    // Column 476 crosses the rightmost bar of the fourth cell. Its camera has ID 103, so that bar
    // is (103 + 7) mod 8 = 6, pure blue: only the maximum over the channels finds it, while an
    // average would stay below 200.
    for (int y = 0; y < screen.height(); ++y) {
      const Argb pixel = screen.pixel(kScreenWidth - 4, y);
      if (std::max({argbRed(pixel), argbGreen(pixel), argbBlue(pixel)}) > 200) return y;
    }
    return -1;
  }

  // Counts what the log holds at this moment and does not wait; a caller expecting more requests
  // has to poll.
  std::size_t requests(const std::string& method) {
    const auto all = recorder_.requests();
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const auto& r) {
      return r["kind"] == "request" && r["method"] == method;
    }));
  }

  // Members are destroyed from the last to the first: the client goes before the home it refers
  // to, and the recorder and the X server end after both.
  XvfbDisplay display_;
  RecorderSimProcess recorder_{numberedCameras(kCameras, kFirstCameraId)};
  std::unique_ptr<GuiHome> home_;
  std::unique_ptr<GuiClient> client_;
};

TEST_F(CameraListGuiTest, TheGridShowsEverySnapshotAndTheKeysPageSelectAndRefresh) {
  // They come beside the screen, each soon after its request.
  const auto fetched = std::chrono::steady_clock::now() + 10s;
  while (requests("GETSNAPSHOT") < kCameras && std::chrono::steady_clock::now() < fetched)
    std::this_thread::sleep_for(50ms);
  int top = -1;
  const auto screen = gridScreenshot(top);
  ASSERT_TRUE(screen);
  ASSERT_GT(top, 0);
  // 4 x 4 cells over the whole width at 4:3; the first, selected, is half as large again.
  const int cellWidth = kScreenWidth / 4;
  const int cellHeight = kScreenWidth * 3 / 16;
  for (int camera = 0; camera < kCameras; ++camera) {
    const int width = camera == 0 ? cellWidth * 3 / 2 : cellWidth;
    const int height = camera == 0 ? cellHeight * 3 / 2 : cellHeight;
    const int left = (camera % 4) * cellWidth;
    const int cellTop = top + (camera / 4) * cellHeight;
    // The rightmost bar, low in the cell: clear of the enlarged first cell.
    const Argb seen = screen->pixel(left + width - width / 16, cellTop + height * 3 / 4);
    const Argb wanted = kBars[(kFirstCameraId + static_cast<uint32_t>(camera) + 7) % 8];
    EXPECT_TRUE(near(seen, wanted)) << "camera " << camera << " shows " << std::hex << seen;
  }

  client_->keys({"Down", "Return"});
  ASSERT_TRUE(client_->trace().next(textOf(kPageIndicator, "1/3")));
  client_->keys({"Up"});
  ASSERT_TRUE(client_->trace().next(focusOn(kCameraList, kListWindow)));
  client_->keys({"Right", "Right", "Right"});
  EXPECT_TRUE(client_->trace().next(textOf(kName, "Camera 4")));
  client_->keys({"Right"});
  EXPECT_TRUE(client_->trace().next(textOf(kPageIndicator, "2/3")));
  EXPECT_TRUE(client_->trace().next(textOf(kName, "Camera 5")));
  client_->keys({"Left"});
  EXPECT_TRUE(client_->trace().next(textOf(kPageIndicator, "1/3")));
  EXPECT_TRUE(client_->trace().next(textOf(kName, "Camera 4")));

  ASSERT_EQ(requests("GETSNAPSHOT"), std::size_t{kCameras});
  client_->keys({"Down", "Left"});
  ASSERT_TRUE(client_->trace().next(focusOn(kCameraList, kRefresh)));
  client_->keys({"Return"});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (requests("GETSNAPSHOT") < 2 * kCameras && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(requests("GETSNAPSHOT"), std::size_t{2 * kCameras});
}

TEST_F(CameraListGuiTest, PlayWithoutASelectionSaysSoOnceAndPlayWithOneShowsTheLiveView) {
  int top = -1;
  const auto screen = gridScreenshot(top);
  ASSERT_TRUE(screen);
  ASSERT_GT(top, 0);
  // The first cell of the last row holds no camera: a tap there leaves nothing selected.
  client_->click(kScreenWidth / 8, top + kScreenWidth * 3 / 4 - kScreenWidth * 3 / 32);
  // The tap at x 60, y top + 315 falls in the 13th of the 16 cells, beyond the ten cameras. An
  // emptied name is the sign that the selection is gone.
  ASSERT_TRUE(client_->trace().next(textOf(kName, "")));
  client_->keys({"Return"});
  const auto box = client_->trace().next(anyMessageBox());
  ASSERT_TRUE(box);
  EXPECT_EQ((*box)["text"], "Please select the live view camera first");
  EXPECT_EQ((*box)["caption"], "Error");
  EXPECT_EQ((*box)["icon"], "error");
  client_->keys({"Return"});
  ASSERT_TRUE(client_->trace().next(focusOn(kCameraList, kListWindow)));
  // Expecting nothing takes the whole 1.5 s and passes over the events written meanwhile, so the
  // focus event must be awaited before this.
  EXPECT_FALSE(client_->trace().next(anyMessageBox(), 1500ms))
      << "the Enter that closed the box is no second Play";

  client_->keys({"Right"});
  EXPECT_FALSE(client_->trace().next(textOf(kName, "Camera 1"), 500ms))
      << "Right selects nothing when nothing is selected";
  // x 180, y top + 135 is the middle of the second cell in the second row, hence camera 4 + 2 = 6.
  client_->click(kScreenWidth / 8 * 3, top + kScreenWidth * 3 / 16 + kScreenWidth * 3 / 32);
  ASSERT_TRUE(client_->trace().next(textOf(kName, "Camera 6")));
  client_->keys({"Return"});
  ASSERT_TRUE(client_->trace().next(tabSet("live")));

  // Back returns to the grid as it was left: the next camera to the right of the played one.
  ASSERT_TRUE(client_->trace().next(focusOn(kLiveView, kBack)));
  client_->keys({"Return"});
  ASSERT_TRUE(client_->trace().next(tabSet("list")));
  ASSERT_TRUE(client_->trace().next(focusOn(kCameraList, kListWindow)));
  // Reaching camera 7 proves that camera 6 was still selected after the live view.
  client_->keys({"Right"});
  EXPECT_TRUE(client_->trace().next(textOf(kName, "Camera 7")));
}

// Fetched on the user-interface thread, 40 snapshots that never come would hold the screen for
// 40 times their 5 s.
TEST(CameraListSilentSnapshotsTest, TheGridComesAtOnceAndAnswersWhileNoSnapshotComes) {
  XvfbDisplay display;
  if (!display.started()) GTEST_SKIP() << display.failure();
  auto config = numberedCameras(40, kFirstCameraId);
  config["hostile"] = {{"method", "GETSNAPSHOT"}, {"mode", "silent"}};
  RecorderSimProcess recorder(config);
  GuiHome home(display, kSimPasswordKey);
  auto client = startAtLogin(home);
  const auto loggedIn = std::chrono::steady_clock::now();
  logInByKeys(*client, recorder.port(), "s3cret");
  ASSERT_TRUE(client->trace().next(tabSet("list"), 10s));
  ASSERT_TRUE(client->trace().next(textOf(kPageIndicator, "1/3"), 10s));
  ASSERT_TRUE(client->trace().next(focusOn(kCameraList, kListWindow), 10s));

  client->keys({"Right", "Right"});
  EXPECT_TRUE(client->trace().next(textOf(kName, "Camera 3"), 4s)) << "the screen answers";
  client->keys({"F12"});
  EXPECT_TRUE(client->trace().next(anyScreenshot(), 4s)) << "and paints";
  // Four at a time, each given up after 5 s without a byte.
  const std::size_t asked = requestsOf(recorder, "GETSNAPSHOT", 4).size();
  const auto periods = (std::chrono::steady_clock::now() - loggedIn) / 5s;
  EXPECT_GE(asked, 4u);
  EXPECT_LE(asked, 4u * static_cast<std::size_t>(periods + 1)) << "a few at a time";

  ::kill(client->pid(), SIGTERM);
  EXPECT_EQ(client->waitForExit(10s), 0) << client->errorOutput();
}

}  // namespace
}  // namespace pocketeye::testing
