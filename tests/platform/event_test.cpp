#include "platform/event.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pocketeye
