#pragma once

#include <chrono>
#include <cstdint>

namespace pocketeye {

// The frame tick's periodic timer (timeSetEvent with TIME_PERIODIC): the due times of its
// periods, which keep their phase. It has no thread of its own; the tick thread sleeps until
// the next period is due, so an idle tick costs one wake-up instead of two threads' worth. A
// period that fell a whole period behind starts afresh from now rather than in a burst.
class CMultimediaTimer {
 public:
  using Clock = std::chrono::steady_clock;

  // The first period is due one period from now.
  explicit CMultimediaTimer(uint32_t periodMs);

  Clock::time_point nextDue() const { return due_; }
  // The due period has been taken; the next one follows.
  void takePeriod();

 private:
  const Clock::duration period_;
  Clock::time_point due_;
};

}  // namespace pocketeye
