#include "media/channel_supervisor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "media/channel_number.h"
#include "support/headless_screen.h"
#include "windowing/window.h"

namespace pocketeye {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The connect worker as the supervisor sees it: it takes a request, or refuses one while its
// queue is full.
struct FakeQueue {
  std::vector<int32_t> opened;
  std::set<int32_t> refusing;

  bool reopen(int32_t channel) {
    if (refusing.contains(channel)) return false;
    opened.push_back(channel);
    return true;
  }
};

class ChannelSupervisorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.create("", "", WS_POPUP, {0, 0, 10, 10}, nullptr, 0)); }

  // Whether the host has the timer: killing it says so (and ends it).
  bool hostHasTimer(uintptr_t id) { return host_.killTimer(id); }

  testing::HeadlessScreen screen_;
  CWnd host_;
  FakeQueue queue_;
  CChannelSupervisor supervisor_{host_, [this](int32_t channel) { return queue_.reopen(channel); }};
};

TEST_F(ChannelSupervisorTest, ChannelsLostInOnePeriodAreAllReopenedAtItsEnd) {
  // Every frame tick repeats the notice of a broken channel.
  for (const int32_t channel : {9, 2, 9, 40, 2})
    supervisor_.channelLost(channel);
  EXPECT_TRUE(supervisor_.reopenTimerRunning());
  EXPECT_THAT(queue_.opened, IsEmpty());

  EXPECT_TRUE(supervisor_.onTimer(CChannelSupervisor::kReopenTimer));
  EXPECT_THAT(queue_.opened, ElementsAre(2, 9, 40));
  EXPECT_FALSE(supervisor_.isLost(9));
  // One period after the last reopening, a round that finds nothing ends the timer.
  EXPECT_TRUE(supervisor_.reopenTimerRunning());
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  EXPECT_FALSE(supervisor_.reopenTimerRunning());
  EXPECT_FALSE(hostHasTimer(CChannelSupervisor::kReopenTimer));
  EXPECT_THAT(queue_.opened, ElementsAre(2, 9, 40));
}

TEST_F(ChannelSupervisorTest, AChannelLostAgainIsReopenedInTheNextRound) {
  supervisor_.channelLost(3);
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  supervisor_.channelLost(3);
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  EXPECT_THAT(queue_.opened, ElementsAre(3, 3));
  EXPECT_TRUE(hostHasTimer(CChannelSupervisor::kReopenTimer));
}

TEST_F(ChannelSupervisorTest, ARefusedChannelIsAskedAgainAsSoonAsTheQueueHasRoom) {
  for (int32_t channel = 0; channel < 4; ++channel)
    supervisor_.channelLost(channel);
  queue_.refusing = {1};
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  // Those after the refused one queue up behind it, keeping their order.
  EXPECT_THAT(queue_.opened, ElementsAre(0));
  EXPECT_THAT(supervisor_.waiting(), ElementsAre(1, 2, 3));

  supervisor_.onTimer(CChannelSupervisor::kRetryTimer);
  EXPECT_THAT(queue_.opened, ElementsAre(0));
  queue_.refusing.clear();
  EXPECT_TRUE(supervisor_.onTimer(CChannelSupervisor::kRetryTimer));
  EXPECT_THAT(queue_.opened, ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(supervisor_.waiting(), IsEmpty());
  EXPECT_FALSE(hostHasTimer(CChannelSupervisor::kRetryTimer));
}

TEST_F(ChannelSupervisorTest, AWaitingChannelLostAgainKeepsItsPlaceInTheLine) {
  supervisor_.channelLost(5);
  queue_.refusing = {5};
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  supervisor_.channelLost(5);
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  EXPECT_THAT(supervisor_.waiting(), ElementsAre(5));
  queue_.refusing.clear();
  supervisor_.onTimer(CChannelSupervisor::kRetryTimer);
  EXPECT_THAT(queue_.opened, ElementsAre(5));
}

TEST_F(ChannelSupervisorTest, ClearingForgetsTheLostChannelsAndStopsBothTimers) {
  supervisor_.channelLost(7);
  supervisor_.channelLost(8);
  queue_.refusing = {7};
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  supervisor_.channelLost(8);
  supervisor_.clear();
  EXPECT_FALSE(supervisor_.isLost(8));
  EXPECT_THAT(supervisor_.waiting(), IsEmpty());
  EXPECT_FALSE(hostHasTimer(CChannelSupervisor::kReopenTimer));
  EXPECT_FALSE(hostHasTimer(CChannelSupervisor::kRetryTimer));
}

TEST_F(ChannelSupervisorTest, ChannelsOutsideTheEngineAndOtherTimersAreNotItsBusiness) {
  supervisor_.channelLost(-1);
  supervisor_.channelLost(kMaxChannelNumber + 1);
  EXPECT_FALSE(supervisor_.reopenTimerRunning());
  EXPECT_FALSE(supervisor_.onTimer(1));
}

TEST_F(ChannelSupervisorTest, ChannelsBeyondTheSixtyFourthAreReopenedInTheirOrder) {
  for (const int32_t channel : {399, 70, 3})
    supervisor_.channelLost(channel);
  supervisor_.onTimer(CChannelSupervisor::kReopenTimer);
  EXPECT_THAT(queue_.opened, ElementsAre(3, 70, 399));
}

}  // namespace
}  // namespace pocketeye
