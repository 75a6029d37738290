/*
 * Moves the millisecond clock close to its 32-bit limit, sleeps across the wrap and checks that
 * unsigned subtraction still gives the elapsed time: 0x10 minus 0xFFFFFFFB is 21.
 */
#include "base/time.h"

#include <gtest/gtest.h>

namespace pocketeye {
namespace {

TEST(TimeGetTimeTest, ElapsedTimeStaysRightAcrossTheWrap) {
  const uint32_t now = timeGetTime();
  // Put the origin 5 ms before the 32-bit wrap.
  setTimeGetTimeOffsetForTesting(0xFFFFFFFFu - now - 4u);
  const uint32_t before = timeGetTime();
  sleepMs(20);
  const uint32_t after = timeGetTime();
  setTimeGetTimeOffsetForTesting(0);
  EXPECT_GT(before, 0xFFFFFF00u);
  EXPECT_LT(after, 0x100u);
  EXPECT_GE(static_cast<uint32_t>(after - before), 20u);
  EXPECT_LT(static_cast<uint32_t>(after - before), 5000u);
}

}  // namespace
}  // namespace pocketeye
