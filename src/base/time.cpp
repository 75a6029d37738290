/*
 * Reads and sleeps on the steady clock, which setting the system time does not move; timeOffsetMs
 * is atomic because threads may read it while a test changes it.
 */
#include "base/time.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace pocketeye {

namespace {
std::atomic<uint32_t> timeOffsetMs{0};
}

uint32_t timeGetTime() {
  const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count();
  // Both the cast and the sum wrap modulo 2^32: 4294967301 ms becomes 5.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms)) + timeOffsetMs.load();
}

void setTimeGetTimeOffsetForTesting(uint32_t offsetMs) {
  timeOffsetMs.store(offsetMs);
}

void sleepMs(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace pocketeye
