#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gfx/dib_section.h"
#include "gfx/drawing_color.h"
#include "gfx/png_image.h"
#include "gui_client.h"
#include "integration/sim_configs.h"

namespace pocketeye::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLoginPortrait = 131;
constexpr int kMainPortrait = 195;
constexpr int kIoPortrait = 194;
constexpr int kTabBar = 1069;
constexpr int kList = 1072;
constexpr int kFirstInputPoint = 1063;
constexpr int kFirstOutputName = 1090;
constexpr int kFirstSwitch = 1067;
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr const char* kPassword = "s3cret";

// Places on the portrait main screen of 480 x 640.
constexpr int kTabY = 605;
constexpr int kCameraListTabX = 72;
constexpr int kIoTabX = 190;
constexpr int kLogOutX = 427;
constexpr int kFirstSwitchX = 50;
constexpr int kFirstSwitchY = 356;

// Hall (module 7, the ID of the camera "Door") with four inputs and two outputs, of which the
// user may switch only the first; its first input turns active inputChangeMs after the recorder
// started. Yard with two inputs and three outputs on pins 1 to 3.
nlohmann::json ioRecorder(int inputChangeMs) {
  nlohmann::json config = harrierConfig();
  const auto pin = [](const char* name, int id) {
    return nlohmann::json{{"name", name}, {"pinId", id}};
  };
  nlohmann::json lamp = pin("Lamp", 6);
  lamp["access"] = false;
  config["ioDevices"] = {
      {{"name", "Hall"},
       {"moduleId", 7},
       {"inputs", {pin("Door", 1), pin("Window", 2), pin("Motion", 3), pin("Smoke", 4)}},
       {"outputs", {pin("Siren", 5), lamp}},
       {"inputPattern", {{"periodMs", inputChangeMs}, {"masks", {0, 1}}}}},
      {{"name", "Yard"},
       {"moduleId", 12},
       {"inputs", {pin("Gate open", 7), pin("Loop", 8)}},
       {"outputs", {pin("Gate", 9), pin("Barrier", 10), pin("Beacon", 11)}},
       {"outputEnable", 14}},
  };
  return config;
}

bool greenAt(const std::filesystem::path& screenshot, int x, int y) {
  std::ifstream input(screenshot, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(input), {}};
  const std::unique_ptr<CDibSection> picture = decodePngImage(bytes);
  if (!picture || x >= picture->width() || y >= picture->height()) return false;
  const Argb pixel = picture->pixel(x, y);
  return argbGreen(pixel) > argbRed(pixel) + 60 && argbGreen(pixel) > argbBlue(pixel) + 60;
}

class GuiIoPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.started()) GTEST_SKIP() << display_.failure();
  }

  // Logged in, with the I/O tab shown by a tap.
  void openIoTab(GuiClient& client, const RecorderSimProcess& recorder) {
    logInByKeys(client, recorder.port(), kPassword);
    ASSERT_TRUE(client.trace().next(dialogShown(kMainPortrait)));
    client.click(kIoTabX, kTabY);
    ASSERT_TRUE(client.trace().next(focusOn(kIoPortrait, kList)));
  }

  std::filesystem::path screenshot(GuiClient& client) {
    client.keys({"F12"});
    const auto shot = client.trace().next(anyScreenshot());
    return shot ? std::filesystem::path((*shot)["file"].get<std::string>()) : "";
  }

  XvfbDisplay display_;
};

TEST_F(GuiIoPageTest, TheIoTabByKeysSwitchesOutputsByEnterAndByATap) {
  RecorderSimProcess recorder(ioRecorder(600000));
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  logInByKeys(*client, recorder.port(), kPassword);
  ASSERT_TRUE(client->trace().next(dialogShown(kMainPortrait)));
  // The selected tab only takes the focus; from there the keys lead.
  client->click(kCameraListTabX, kTabY);
  ASSERT_TRUE(client->trace().next(focusOn(kMainPortrait, kTabBar)));
  client->keys({"Right", "Up"});
  ASSERT_TRUE(client->trace().next(focusOn(kIoPortrait, kFirstSwitch + 1)));
  client->keys({"Return", "Up"});  // Lamp is not the user's to switch
  ASSERT_TRUE(client->trace().next(focusOn(kIoPortrait, kFirstSwitch)));
  client->keys({"Return"});
  ASSERT_TRUE(client->trace().next(modeOf(kIoPortrait, kFirstSwitch, kGreen)));
  EXPECT_TRUE(greenAt(screenshot(*client), kFirstSwitchX, kFirstSwitchY));
  std::vector<nlohmann::json> switched = requestsOf(recorder, "FORCEOUTPUT");
  ASSERT_EQ(switched.size(), 1u);
  EXPECT_EQ(switched[0]["headers"]["Device-Name"], "Hall");
  EXPECT_EQ(switched[0]["headers"]["Output-Pin"], "0");
  EXPECT_EQ(switched[0]["headers"]["Output-Status"], "1");
  EXPECT_EQ(switched[0]["result"], 200);
  EXPECT_TRUE(client->trace().next(modeOf(kIoPortrait, kFirstSwitch, kRed), 8s))
      << "the recorder's state at the tick after the next poll";

  // Yard from the device list, by keys, and its first output by a tap.
  client->keys({"Up", "Up", "Up", "Up"});
  ASSERT_TRUE(client->trace().next(focusOn(kIoPortrait, kList)));
  client->keys({"Return", "Down", "Return"});
  ASSERT_TRUE(client->trace().next(textOf(kIoPortrait, kFirstOutputName, "Gate")));
  client->click(kFirstSwitchX, kFirstSwitchY);
  ASSERT_TRUE(client->trace().next(modeOf(kIoPortrait, kFirstSwitch, kGreen)));
  EXPECT_TRUE(greenAt(screenshot(*client), kFirstSwitchX, kFirstSwitchY));
  switched = requestsOf(recorder, "FORCEOUTPUT", 2);
  ASSERT_EQ(switched.size(), 2u);
  EXPECT_EQ(switched[1]["headers"]["Device-Name"], "Yard");
  EXPECT_EQ(switched[1]["headers"]["Output-Pin"], "1");
  EXPECT_EQ(switched[1]["headers"]["Output-Status"], "1");
}

TEST_F(GuiIoPageTest, AnInputTheRecorderChangesShowsRedFromPollsThreeSecondsApart) {
  constexpr auto kChange = 9s;
  RecorderSimProcess recorder(ioRecorder(static_cast<int>(kChange / 1ms)));
  // A poll and a timer tick after the change: about 6 s; a busy machine may take longer.
  const auto deadline = Clock::now() + kChange + 30s;
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  openIoTab(*client, recorder);
  const auto red = client->trace().next(
      modeOf(kIoPortrait, kFirstInputPoint, kRed),
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
  EXPECT_TRUE(red);

  std::vector<int64_t> hallPolls;
  for (const nlohmann::json& query : requestsOf(recorder, "QUERYPINSTATE")) {
    if (query["headers"]["Device-Name"] == "Hall")
      hallPolls.push_back(millisecondsOfDay(query["time"]));
  }
  ASSERT_GE(hallPolls.size(), 3u);
  for (std::size_t pass = 1; pass < hallPolls.size(); ++pass)
    EXPECT_GE(hallPolls[pass] - hallPolls[pass - 1], 3000) << "pass " << pass;
}

// The poller rests 3 s between passes; the main screen must not wait for the rest to end.
TEST_F(GuiIoPageTest, LoggingOutFromTheIoTabRightAfterAPollDoesNotWaitForTheNext) {
  RecorderSimProcess recorder(ioRecorder(600000));
  GuiHome home(display_, kSimPasswordKey);
  auto client = startAtLogin(home);
  openIoTab(*client, recorder);
  const std::size_t queried = requestsOf(recorder, "QUERYPINSTATE").size();
  ASSERT_GE(requestsOf(recorder, "QUERYPINSTATE", queried + 2).size(), queried + 2);
  client->click(kLogOutX, kTabY);
  ASSERT_TRUE(client->trace().next(dialogShown(kLoginPortrait)));
  const std::vector<nlohmann::json> logouts = requestsOf(recorder, "USERLOGOUT");
  ASSERT_EQ(logouts.size(), 1u);
  // Waiting out the poller's rest would put the log-out 3 s or more after the last poll.
  const std::vector<nlohmann::json> polls = requestsOf(recorder, "QUERYPINSTATE");
  EXPECT_LT(millisecondsOfDay(logouts[0]["time"]) - millisecondsOfDay(polls.back()["time"]), 3000);
}

}  // namespace
}  // namespace pocketeye::testing
