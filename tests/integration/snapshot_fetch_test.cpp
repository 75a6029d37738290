// The cameras' snapshots fetched beside the user-interface thread: a few at a time, each stored
// in its camera as it comes, and nothing of an old connection after a logout or a new login.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "integration/sim_configs.h"
#include "protocol/session_controller.h"
#include "support/recorder_sim_process.h"
#include "windowing/message_queue.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::RecorderSimProcess;

constexpr uint32_t kFirstCameraId = 100;

// The window the fetcher tells, on this thread's queue.
class FetchedWindow : public MessageHandler {
 public:
  intptr_t onMessage(uint32_t message, uintptr_t, intptr_t) override {
    if (message == UM_SNAPSHOTS_FETCHED) ++told;
    return 0;
  }
  int told = 0;
};

class SnapshotFetchTest : public ::testing::Test {
 protected:
  void logIn(const RecorderSimProcess& sim) {
    session_.prepare("127.0.0.1", sim.port(), "admin", "s3cret",
                     PasswordKey::fromText(testing::kSimPasswordKey));
    ASSERT_TRUE(session_.connect());
    session_.snapshotFetcher().setNotifyWindow(window_);
  }

  // Takes what the fetcher tells of until every camera has its snapshot, or the patience ends.
  std::set<std::size_t> takeUntilAll(std::chrono::milliseconds patience = 20s) {
    std::set<std::size_t> stored;
    const auto until = std::chrono::steady_clock::now() + patience;
    while (stored.size() < session_.cameraCount() && std::chrono::steady_clock::now() < until) {
      queue_.pumpMessage(100);
      for (const std::size_t index : session_.takeFetchedSnapshots())
        stored.insert(index);
    }
    return stored;
  }

  static std::vector<nlohmann::json> requestsOf(const RecorderSimProcess& sim,
                                                const std::string& method, std::size_t count) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& line : sim.requests(count)) {
      if (line["kind"] == "request" && line["method"] == method) found.push_back(line);
    }
    return found;
  }

  CMessageQueue queue_;
  FetchedWindow told_;
  WindowHandle window_ = queue_.createWindow(told_);
  CSessionController session_{"0123ABCD-0000-0000-0000-000000000000"};
};

TEST_F(SnapshotFetchTest, EveryCameraGetsItsSnapshotWithANumberOfItsOwn) {
  RecorderSimProcess sim(testing::numberedCameras(9, kFirstCameraId));
  logIn(sim);
  session_.fetchSnapshots();

  EXPECT_EQ(takeUntilAll().size(), 9u);
  for (std::size_t index = 0; index < session_.cameraCount(); ++index) {
    const std::vector<uint8_t>& jpeg = session_.camera(index)->snapshot();
    ASSERT_GT(jpeg.size(), 2u) << index;
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
  }
  EXPECT_GE(told_.told, 1);
  std::set<std::string> numbers;
  std::set<std::string> cameras;
  for (const nlohmann::json& request : requestsOf(sim, "GETSNAPSHOT", 12)) {
    numbers.insert(request["headers"]["CSeq"].get<std::string>());
    cameras.insert(request["headers"]["DeviceID"].get<std::string>());
  }
  EXPECT_EQ(numbers.size(), 9u) << "each request took a sequence number of its own";
  EXPECT_EQ(cameras.size(), 9u);
}

// A recorder that never answers GETSNAPSHOT: a few requests wait, and a logout ends them at
// once without another going out.
TEST_F(SnapshotFetchTest, ASilentRecorderGetsAFewRequestsAtATimeAndALogoutEndsThem) {
  auto config = testing::numberedCameras(40, kFirstCameraId);
  config["hostile"] = {{"method", "GETSNAPSHOT"}, {"mode", "silent"}};
  RecorderSimProcess sim(config);
  logIn(sim);
  session_.fetchSnapshots();
  std::this_thread::sleep_for(1s);  // well within the answers' 5 s
  EXPECT_EQ(requestsOf(sim, "GETSNAPSHOT", 7).size(), CSnapshotFetcher::kParallelFetches);

  ASSERT_TRUE(session_.logout());
  const auto after = sim.requests(8);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.back()["method"], "USERLOGOUT");
  EXPECT_EQ(requestsOf(sim, "GETSNAPSHOT", 8).size(), CSnapshotFetcher::kParallelFetches);
  EXPECT_TRUE(session_.takeFetchedSnapshots().empty());
}

TEST_F(SnapshotFetchTest, ANewLoginForgetsTheFetchesOfTheOldOne) {
  auto config = testing::numberedCameras(8, kFirstCameraId);
  config["hostile"] = {{"method", "GETSNAPSHOT"}, {"mode", "dribble"}, {"intervalMs", 200}};
  RecorderSimProcess sim(config);
  logIn(sim);
  session_.fetchSnapshots();
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(session_.logout());
  logIn(sim);
  const auto logins = requestsOf(sim, "USERLOGIN", 10);
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1]["headers"]["CSeq"], "0") << "no old request numbered after the reset";
  queue_.pumpMessage(500);
  EXPECT_TRUE(session_.takeFetchedSnapshots().empty());
  for (std::size_t index = 0; index < session_.cameraCount(); ++index)
    EXPECT_TRUE(session_.camera(index)->snapshot().empty()) << index;
}

}  // namespace
}  // namespace pocketeye
