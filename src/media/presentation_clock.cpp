#include "media/presentation_clock.h"

#include <chrono>

#include "platform/mutex_lock.h"
#include "platform/time.h"

namespace pocketeye {

uint32_t msUntilPresentation(uint32_t presentationTime, uint32_t now) {
  const uint32_t remaining = presentationTime - now;
  return remaining >= kPastPresentationLimit ? 0 : remaining;
}

bool CPresentationClock::waitUntil(uint32_t presentationTime) {
  MutexLock lock(mutex_);
  // The timer may be a millisecond behind the condition variable's clock, so the remaining
  // time is taken again after every wake.
  for (uint32_t remaining = msUntilPresentation(presentationTime, timeGetTime());
       remaining != 0 && !closed_;
       remaining = msUntilPresentation(presentationTime, timeGetTime())) {
    closedChanged_.wait_for(lock.native(), std::chrono::milliseconds(remaining),
                            [this]() REQUIRES(mutex_) { return closed_; });
  }
  return !closed_;
}

void CPresentationClock::close() {
  MutexLock lock(mutex_);
  closed_ = true;
  closedChanged_.notify_all();
}

void CPresentationClock::reopen() {
  MutexLock lock(mutex_);
  closed_ = false;
}

}  // namespace pocketeye
