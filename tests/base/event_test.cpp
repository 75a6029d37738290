#include "base/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace pocketeye {
namespace {

TEST(EventTest, ManualResetStaysSignalledUntilReset) {
  Event event(Event::Reset::kManual);
  EXPECT_FALSE(event.wait(0));
  event.set();
  EXPECT_TRUE(event.wait(0));
  EXPECT_TRUE(event.wait(0));
  event.reset();
  EXPECT_FALSE(event.wait(0));
}

TEST(EventTest, AutoResetReleasesOneWait) {
  Event event(Event::Reset::kAuto, true);
  EXPECT_TRUE(event.wait(0));
  EXPECT_FALSE(event.wait(0));
}

TEST(EventTest, WaitWakesWhenAnotherThreadSets) {
  Event event(Event::Reset::kAuto);
  std::thread setter([&] { event.set(); });
  EXPECT_TRUE(event.wait(Event::kInfinite));
  setter.join();
}

TEST(EventTest, WaiterMayDestroyTheEventOnceItsWaitReturns) {
  // As a caller does with the done event of a request it queued from its own stack. Each round
  // frees the event as early as it may, so the sanitizers see any touch of it after that.
  for (int round = 0; round < 200; ++round) {
    auto event = std::make_unique<Event>(Event::Reset::kManual);
    std::thread setter([shared = event.get()] { shared->set(); });
    EXPECT_TRUE(event->wait(Event::kInfinite));
    event.reset();
    setter.join();
  }
}

}  // namespace
}  // namespace pocketeye
