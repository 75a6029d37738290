#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/event.h"

namespace pocketeye {

// A periodic timer that sets an event, as the original platform's multimedia timer does with
// TIME_PERIODIC | TIME_CALLBACK_EVENT_SET: a thread of its own that sleeps until each period is
// due. Periods keep their phase; a timer that fell a whole period behind starts afresh from now
// rather than setting the event in a burst.
class CMultimediaTimer {
 public:
  // Starts at once (timeSetEvent).
  CMultimediaTimer(uint32_t periodMs, Event& target);
  // Stops the timer and waits for its thread (timeKillEvent).
  ~CMultimediaTimer();
  CMultimediaTimer(const CMultimediaTimer&) = delete;
  CMultimediaTimer& operator=(const CMultimediaTimer&) = delete;

 private:
  using Clock = std::chrono::steady_clock;

  void run();
  // Waits until the time or the kill; false once killed.
  bool sleepUntil(Clock::time_point due);

  const Clock::duration period_;
  Event& target_;
  std::mutex mutex_;
  std::condition_variable killed_;
  bool killing_ = false;  // guarded by mutex_
  std::thread thread_;    // started last: it uses the fields above
};

}  // namespace pocketeye
