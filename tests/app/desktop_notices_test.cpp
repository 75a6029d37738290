/*
 * Gives CDesktopNotices its timer ticks by hand and checks the text, category and urgency of the
 * notices it sends. Lost and returned cameras are gathered until the next tick and share one
 * notice, while a kick and a recorder event are told at once. The callbacks read the fixture's
 * away_ and live_, which the tests change between ticks, and put each notice in told_, which
 * told() empties.
 */
#include "app/desktop_notices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace pocketeye {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessScreen;

struct Told {
  std::string summary;
  std::string body;
  std::string category;
  DesktopNotice::Urgency urgency;
  bool operator==(const Told&) const = default;
};

// GoogleTest finds this by argument-dependent lookup. The urgency is not printed, so two values
// that differ in it alone look the same in a failure.
void PrintTo(const Told& told, std::ostream* out) {
  *out << "{" << told.summary << " | " << told.body << " | " << told.category << "}";
}

// Ticks of the host's timer are given by hand, one a second as the timer would.
class DesktopNoticesTest : public ::testing::Test {
 protected:
  // notices_ has already been built with host_ when this body creates the window.
  DesktopNoticesTest() { host_.create("", "", WS_POPUP, {0, 0, 1, 1}, nullptr, 0); }

  void tick() { EXPECT_TRUE(notices_.onTimer(CDesktopNotices::kTimer)); }
  std::vector<Told> told() { return std::exchange(told_, {}); }

  HeadlessScreen screen_;
  CWnd host_;
  bool away_ = true;
  std::set<int32_t> live_;
  std::vector<Told> told_;
  CDesktopNotices notices_{
      host_,
      [this](DesktopNotice notice) {
        told_.push_back({notice.summary, notice.body, notice.category, notice.urgency});
      },
      [this] { return away_; },
      [this](int32_t channel) { return live_.contains(channel); },
      [](int32_t channel) {
        const char* names[] = {"Lobby", "Door", "Yard"};
        return channel < 3 ? std::string(names[channel]) : "Camera " + std::to_string(channel + 1);
      },
      [] { return std::string("192.0.2.7"); }};
};

constexpr auto kNormal = DesktopNotice::Urgency::kNormal;
constexpr auto kLow = DesktopNotice::Urgency::kLow;

TEST_F(DesktopNoticesTest, ACameraLostAndBackIsOneNoticeForEachChange) {
  for (int repeat = 0; repeat < 3; ++repeat)
    notices_.channelLost(1);  // on every frame tick while it stays broken
  tick();
  EXPECT_THAT(told(), ElementsAre(Told{"Camera stream lost: Door", "Server: 192.0.2.7",
                                       "network.disconnected", kNormal}));
  notices_.channelLost(1);
  tick();
  EXPECT_TRUE(told().empty());

  // No call reports the return: the next tick finds it by asking whether the lost channel is live.
  live_.insert(1);
  tick();
  EXPECT_THAT(told(), ElementsAre(Told{"Camera stream back: Door", "Server: 192.0.2.7",
                                       "network.connected", kLow}));
  tick();
  EXPECT_TRUE(told().empty());
}

TEST_F(DesktopNoticesTest, ChangesWithinOneSecondGoOutAsOneNotice) {
  for (int32_t channel : {0, 1, 2})
    notices_.channelLost(channel);
  tick();
  EXPECT_THAT(told(),
              ElementsAre(Told{"3 camera streams lost", "Lobby, Door, Yard\nServer: 192.0.2.7",
                               "network.disconnected", kNormal}));

  // Channel 2 stays lost and is not told again; channel 3 is newly lost and 0 and 1 are back,
  // which makes three changes.
  live_ = {0, 1};
  notices_.channelLost(3);
  tick();
  EXPECT_THAT(told(), ElementsAre(Told{"3 camera streams changed",
                                       "Lost: Camera 4\nBack: Lobby, Door\nServer: 192.0.2.7",
                                       "network", kNormal}));
}

TEST_F(DesktopNoticesTest, NothingGoesOutWhileTheUserWorksInTheProgram) {
  away_ = false;
  notices_.channelLost(0);
  tick();
  notices_.kicked("User account was removed");
  notices_.recorderEvent(101);
  EXPECT_TRUE(told().empty());

  // The loss of channel 0 was noted though not told, so its return is still announced; the kick
  // and the event from before are not caught up.
  away_ = true;
  live_.insert(0);
  tick();
  notices_.kicked("User account was removed");
  notices_.recorderEvent(101);
  EXPECT_THAT(
      told(),
      ElementsAre(Told{"Camera stream back: Lobby", "Server: 192.0.2.7", "network.connected", kLow},
                  Told{"User account was removed", "Server: 192.0.2.7", "network.disconnected",
                       DesktopNotice::Urgency::kCritical},
                  Told{"Recorder event 101", "Server: 192.0.2.7", "device", kNormal}));
}

}  // namespace
}  // namespace pocketeye
