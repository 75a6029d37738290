#pragma once

#include <cstdint>

namespace pocketeye {

// Milliseconds of the monotonic clock as an unsigned 32-bit count that wraps after 49.7 days,
// as the multimedia timer of the original platform does. Differences taken with unsigned
// subtraction stay right across the wrap.
uint32_t timeGetTime();

// Moves the origin of timeGetTime so that tests can cross the wrap without waiting for it.
void setTimeGetTimeOffsetForTesting(uint32_t offsetMs);

void sleepMs(uint32_t milliseconds);

}  // namespace pocketeye
