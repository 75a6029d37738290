#include "media/channel_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "integration/sim_configs.h"
#include "protocol/control_client.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"
#include "protocol/server_description.h"
#include "store/settings.h"
#include "support/headless_screen.h"
#include "support/recorder_sim_process.h"
#include "support/sim_switch.h"
#include "windowing/program_messages.h"
#include "windowing/window.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kPatience = 20s;
// Ten pictures of a live stream.
constexpr std::chrono::milliseconds kStillTime = 400ms;
constexpr int32_t kChannels = 4;
constexpr uint32_t kFirstCameraId = 11;
constexpr int kGrid2x2 = 1;
constexpr Size kScreen{320, 240};

nlohmann::json fourCameraRecorder() {
  nlohmann::json config = testing::harrierConfig();
  config["hasTextSession"] = 0;
  config["cameras"] = nlohmann::json::array();
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    config["cameras"].push_back(
        {{"id", kFirstCameraId + static_cast<uint32_t>(channel)},
         {"channel", channel},
         {"type", 3},
         {"stream", {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}}}});
  }
  return config;
}

std::string urlOf(int32_t channel) {
  return "zasp://127.0.0.1/live#" +
         std::to_string(kFirstCameraId + static_cast<uint32_t>(channel)) + "_Minimum";
}

// The main window: it takes the video and the lost-channel notices.
class MainWindow : public CWnd {
 public:
  std::vector<int32_t> lost;

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == WM_CHANNEL_LOST) lost.push_back(static_cast<int32_t>(wParam));
    return CWnd::windowProc(message, wParam, lParam);
  }
};

class ChannelEngineAgainstSimTest : public ::testing::Test {
 protected:
  ChannelEngineAgainstSimTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine_ = std::make_unique<CChannelEngine>(
        screen_.system(), CStatusPictures::defaultFolders(Settings::fromText("")));
  }

  void SetUp() override {
    ASSERT_TRUE(
        window_.create("Frame", "", WS_VISIBLE, {0, 0, kScreen.cx, kScreen.cy}, nullptr, 0));
    CControlClient client;
    client.setPort(sim_.port());
    ServerDescription description;
    ASSERT_TRUE(userLogin(client, {"zasp://127.0.0.1/", "admin", "s3cret"},
                          *PasswordKey::fromText(testing::kSimPasswordKey), description, nullptr));
    userSession_ = description.sessionNumber;
    engine_->setNotifyWindow(window_.handle());
    engine_->attachVideoWindow(window_.handle(), false);
    engine_->setGridMode(kGrid2x2);
    engine_->startEngine();
  }

  void TearDown() override { engine_->stopEngine(); }

  int32_t open(int32_t channel) {
    return engine_->requestOpenChannel(userSession_, channel, urlOf(channel), sim_.port(), false,
                                       false, true);
  }

  // Runs the user-interface thread's loop until the condition holds.
  template <typename Condition>
  bool pumpUntil(Condition condition) {
    return screen_.settleUntil(condition, kPatience);
  }

  bool allHaveStatus(int32_t status) {
    for (int32_t channel = 0; channel < kChannels; ++channel) {
      if (engine_->channelStatus(channel) != status) return false;
    }
    return true;
  }

  // The screen's pixels inside the channel's cell of the 2 x 2 grid.
  std::vector<Argb> cellPixels(int32_t channel) {
    const Rect cell =
        engine_->videoWall().cellRect(kGrid2x2, engine_->videoWall().cellOfChannel(channel));
    const CDibSection& pixels = screen_.system().screenPixels();
    std::vector<Argb> inside;
    for (int y = cell.top; y < cell.bottom; ++y) {
      for (int x = cell.left; x < cell.right; ++x)
        inside.push_back(pixels.pixel(x, y));
    }
    return inside;
  }

  // Whether the cell shows something else within the time: live video moves, a status picture
  // does not.
  bool cellChangesWithin(int32_t channel, std::chrono::milliseconds time) {
    const std::vector<Argb> before = cellPixels(channel);
    const auto until = std::chrono::steady_clock::now() + time;
    pumpUntil(
        [&] { return cellPixels(channel) != before || std::chrono::steady_clock::now() > until; });
    return cellPixels(channel) != before;
  }

  void switchSim(const std::string& header) { testing::switchRecorderSim(sim_.port(), header); }

  testing::HeadlessScreen screen_{kScreen};
  testing::RecorderSimProcess sim_{fourCameraRecorder()};
  MainWindow window_;
  std::unique_ptr<CChannelEngine> engine_;
  uint32_t userSession_ = 0;
};

TEST_F(ChannelEngineAgainstSimTest, ChannelsPlayBreakWithTheirMediaConnectionAndComeBack) {
  for (int32_t channel = 0; channel < kChannels; ++channel)
    ASSERT_EQ(open(channel), 0) << "channel " << channel;
  ASSERT_TRUE(pumpUntil([&] { return allHaveStatus(CChannelEngine::kStatusLive); }));
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    EXPECT_EQ(engine_->pictureWidth(channel), 176);
    EXPECT_EQ(engine_->pictureHeight(channel), 144);
    EXPECT_TRUE(cellChangesWithin(channel, kPatience))
        << "channel " << channel << " shows live video";
  }

  switchSim("Media-Outage: on");
  ASSERT_TRUE(pumpUntil([&] { return allHaveStatus(CChannelEngine::kStatusNone); }));
  ASSERT_TRUE(pumpUntil([&] { return window_.lost.size() >= 2 * kChannels; }));
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    EXPECT_GE(std::count(window_.lost.begin(), window_.lost.end(), channel), 1)
        << "channel " << channel << " was reported lost";
  }
  EXPECT_FALSE(cellChangesWithin(0, kStillTime))
      << "a broken channel shows the still Disconnect picture";
  EXPECT_EQ(open(0), 503) << "the recorder refuses the set-up during the outage";

  switchSim("Media-Outage: off");
  ASSERT_EQ(open(0), 0);
  ASSERT_TRUE(pumpUntil([&] { return engine_->channelStatus(0) == CChannelEngine::kStatusLive; }));
  EXPECT_TRUE(cellChangesWithin(0, kPatience)) << "the reopened channel plays again";
  EXPECT_EQ(engine_->channelStatus(1), CChannelEngine::kStatusNone) << "not reopened yet";
}

}  // namespace
}  // namespace pocketeye
