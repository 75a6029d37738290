#include "pages/pin_state_poller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "integration/sim_configs.h"
#include "io_answers.h"
#include "protocol/session_fixture.h"
#include "support/recorder_sim_process.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Longer than any test waits: no second pass comes.
constexpr auto kLongRest = 30s;

class PinStatePollerTest : public testing::SessionFixture {
 protected:
  void SetUp() override {
    recorder->answer("QUERYIODEV", testing::kHallAndYard);
    recorder->answer("QUERYPINSTATE", "ZASP/1.0 200 OK\r\nInput-Status: 1\r\n\r\n");
    ASSERT_EQ(connectTo(testing::kHarrier32Login), 0);
  }

  void makePoller(std::chrono::milliseconds rest) {
    poller = std::make_unique<CPinStatePoller>(
        *controller,
        [this](int32_t code) {
          std::lock_guard lock(mutex_);
          passes_.push_back({Clock::now(), code});
          changed_.notify_all();
        },
        static_cast<uint32_t>(rest.count()));
    ASSERT_TRUE(poller->start());
  }

  struct Pass {
    Clock::time_point told;
    int32_t code;
  };

  // The passes told so far, once there are at least `count` (or after 10 s).
  std::vector<Pass> passes(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return passes_.size() >= count; });
    return passes_;
  }

  std::vector<std::string> queriedDevices() const {
    std::vector<std::string> names;
    for (const std::string& head : recorder->requests()) {
      if (head.starts_with("QUERYPINSTATE "))
        names.push_back(testing::headerOf(head, "Device-Name"));
    }
    return names;
  }

  std::unique_ptr<CPinStatePoller> poller;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Pass> passes_;  // guarded by mutex_
};

TEST_F(PinStatePollerTest, APassAsksEveryDeviceInOrderRebuildsThePinListsAndTells) {
  makePoller(kLongRest);
  EXPECT_TRUE(queriedDevices().empty()) << "polling is off until told";
  EXPECT_EQ(poller->sendCommand(CPinStatePoller::kPollingOn), 0);
  const std::vector<Pass> told = passes(1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].code, CPinStatePoller::kPassDone);
  EXPECT_EQ(queriedDevices(), (std::vector<std::string>{"Hall", "Yard"}));
  EXPECT_NE(controller->pinLists().inputs[0].state, 0) << "the lists are rebuilt before it tells";
}

// The mend: the main screen's end no longer waits out the rest between passes.
TEST_F(PinStatePollerTest, CommandsDuringTheRestAreAnsweredAtOnce) {
  makePoller(kLongRest);
  poller->sendCommand(CPinStatePoller::kPollingOn);
  ASSERT_EQ(passes(1).size(), 1u);
  auto commands = std::async(std::launch::async, [this] {
    poller->sendCommand(CPinStatePoller::kPollingOn);
    poller.reset();
  });
  EXPECT_EQ(commands.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(queriedDevices().size(), 2u);
}

TEST_F(PinStatePollerTest, AnAnsweredCommandDoesNotBringTheNextPassForward) {
  constexpr auto kRest = 300ms;
  makePoller(kRest);
  poller->sendCommand(CPinStatePoller::kPollingOn);
  ASSERT_EQ(passes(1).size(), 1u);
  poller->sendCommand(CPinStatePoller::kPollingOff);
  poller->sendCommand(CPinStatePoller::kPollingOn);
  const std::vector<Pass> told = passes(3);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_GE(told[1].told - told[0].told, kRest);
  EXPECT_GE(told[2].told - told[1].told, kRest);
}

TEST_F(PinStatePollerTest, NothingComesAfterPollingOffIsAnswered) {
  makePoller(10ms);
  poller->sendCommand(CPinStatePoller::kPollingOn);
  ASSERT_EQ(passes(3).size(), 3u);
  poller->sendCommand(CPinStatePoller::kPollingOff);
  const std::size_t told = passes(0).size();
  const std::size_t queried = queriedDevices().size();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(passes(0).size(), told);
  EXPECT_EQ(queriedDevices().size(), queried);
}

TEST_F(PinStatePollerTest, WithoutAConnectionAPassAsksNothingButStillTells) {
  ASSERT_TRUE(controller->logout());
  makePoller(kLongRest);
  poller->sendCommand(CPinStatePoller::kPollingOn);
  EXPECT_EQ(passes(1).size(), 1u);
  EXPECT_TRUE(queriedDevices().empty());
}

// A recorder that reads the pin-state query and never answers it.
TEST(PinStatePollerStopTest, TheStopEndsARequestTheRecorderHoldsBack) {
  nlohmann::json config = testing::harrierConfig();
  config["ioDevices"] = {{{"name", "Hall"},
                          {"inputs", {{{"name", "Door"}, {"pinId", 1}}}},
                          {"outputs", nlohmann::json::array()}}};
  config["hostile"] = {{"method", "QUERYPINSTATE"}, {"mode", "silent"}};
  testing::RecorderSimProcess recorder(config);
  CSessionController session(testing::kGuid);
  session.prepare("127.0.0.1", recorder.port(), "admin", "s3cret",
                  PasswordKey::fromText(testing::kSimPasswordKey));
  ASSERT_TRUE(session.connect());
  session.setLogoutOnDestroy(false);
  auto poller = std::make_unique<CPinStatePoller>(session, [](int32_t) {});
  poller->start();
  poller->sendCommand(CPinStatePoller::kPollingOn);
  const auto asked = [&recorder] {
    for (const nlohmann::json& request : recorder.requests())
      if (request["method"] == "QUERYPINSTATE") return true;
    return false;
  };
  const auto deadline = Clock::now() + 10s;
  while (!asked() && Clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(asked());
  auto stop = std::async(std::launch::async, [&poller] { poller.reset(); });
  EXPECT_EQ(stop.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace pocketeye
