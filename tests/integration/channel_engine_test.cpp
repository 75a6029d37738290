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
  explicit ChannelEngineAgainstSimTest(const nlohmann::json& recorder = fourCameraRecorder())
      : sim_(recorder) {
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

  int32_t open(int32_t channel, int32_t camera) {
    return engine_->requestOpenChannel(userSession_, channel, urlOf(camera), sim_.port(), false,
                                       false, true);
  }
  int32_t open(int32_t channel) { return open(channel, channel); }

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

  // The screen's pixels inside the channel's cell of the grid shown.
  std::vector<Argb> cellPixels(int32_t channel) {
    const CVideoWall& wall = engine_->videoWall();
    const Rect cell = wall.cellRect(wall.mode(), wall.cellOfChannel(channel));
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
  testing::RecorderSimProcess sim_;
  MainWindow window_;
  std::unique_ptr<CChannelEngine> engine_;
  uint32_t userSession_ = 0;
};

TEST_F(ChannelEngineAgainstSimTest, ChannelsPlayBreakWithTheirMediaConnectionAndComeBack) {
  for (int32_t channel = 0; channel < kChannels; ++channel)
    ASSERT_EQ(open(channel), 0) << "channel " << channel;
  ASSERT_TRUE(pumpUntil([&] { return allHaveStatus(CChannelEngine::kStatusLive); }));
  CVideoWall& wall = engine_->videoWall();
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    // The 176 x 144 pictures are written at the size of their cells of the 4 x 4 wall.
    const Rect cell = wall.cellRect(wall.mode(), wall.cellOfChannel(channel));
    EXPECT_EQ(engine_->pictureWidth(channel), cell.width());
    EXPECT_EQ(engine_->pictureHeight(channel), cell.height());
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

// As the live view plays camera 301 of a recorder with 400: its one cell shows channel 300.
TEST_F(ChannelEngineAgainstSimTest, AChannelPastTheSixtyFourthPlaysInItsCell) {
  engine_->setGridMode(0);
  engine_->videoWall().setPage(300);
  ASSERT_EQ(open(300, 1), 0);
  ASSERT_TRUE(
      pumpUntil([&] { return engine_->channelStatus(300) == CChannelEngine::kStatusLive; }));
  EXPECT_TRUE(pumpUntil([&] { return engine_->pictureWidth(300) == 176; }));
  EXPECT_TRUE(cellChangesWithin(300, kPatience)) << "live video moves";
}

// Camera 3's key pictures claim 1024 x 1024; the budget has room for the other three's pictures.
class PictureBudgetAgainstSimTest : public ChannelEngineAgainstSimTest {
 protected:
  static nlohmann::json withAClaimingCamera() {
    nlohmann::json config = fourCameraRecorder();
    config["cameras"][3]["stream"]["claimedSize"] = "1024x1024";
    config["cameras"][3]["stream"]["keyIntervalMs"] = 200;
    return config;
  }
  PictureBudgetAgainstSimTest() : ChannelEngineAgainstSimTest(withAClaimingCamera()) {
    engine_->setPictureBudget(4 * CPictureBudget::bytesFor({176, 144}));
  }
};

TEST_F(PictureBudgetAgainstSimTest, AChannelPastTheBudgetShowsItsStatusPictureUntilItFits) {
  for (int32_t channel = 0; channel < kChannels; ++channel)
    ASSERT_EQ(open(channel), 0) << "channel " << channel;
  ASSERT_TRUE(pumpUntil([&] { return engine_->isOverBudget(3); }));
  // Stream pictures are written at their cells' width; the Disconnect picture keeps its own 320.
  CVideoWall& wall = engine_->videoWall();
  const auto cellWidth = [&](int32_t channel) {
    return wall.cellRect(wall.mode(), wall.cellOfChannel(channel)).width();
  };
  ASSERT_NE(cellWidth(3), 320);
  ASSERT_TRUE(pumpUntil([&] {
    for (int32_t channel = 0; channel < 3; ++channel) {
      if (engine_->pictureWidth(channel) != cellWidth(channel)) return false;
    }
    return engine_->pictureWidth(3) == 320;
  })) << "three play, the fourth shows the Disconnect picture";
  EXPECT_TRUE(cellChangesWithin(0, kPatience));
  EXPECT_FALSE(cellChangesWithin(3, kStillTime));
  EXPECT_EQ(engine_->channelStatus(3), CChannelEngine::kStatusLive) << "its stream still flows";

  // Its next key picture fits once the budget has room for it.
  engine_->setPictureBudget(CPictureBudget::kDefaultBytes);
  ASSERT_TRUE(pumpUntil([&] { return engine_->pictureWidth(3) == cellWidth(3); }));
  EXPECT_FALSE(engine_->isOverBudget(3));
}

}  // namespace
}  // namespace pocketeye
