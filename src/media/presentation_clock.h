#pragma once

#include <condition_variable>
#include <cstdint>

#include "platform/mutex.h"

namespace pocketeye {

// Milliseconds from now until a presentation time on the timeGetTime clock; 0 once it has come.
// An unsigned difference of kPastPresentationLimit or more is a time already past, possibly on
// the other side of the timer's wrap.
inline constexpr uint32_t kPastPresentationLimit = 0xF0000000;
uint32_t msUntilPresentation(uint32_t presentationTime, uint32_t now);

// Holds decoded pictures until their presentation time. Closing it releases every wait at
// once, so that a closing session is never held up by a picture due later.
class CPresentationClock {
 public:
  // True when the time has come; false when the clock was closed first.
  bool waitUntil(uint32_t presentationTime);
  // Releases the waits and makes later ones return false until reopen.
  void close();
  void reopen();

 private:
  Mutex mutex_;
  std::condition_variable closedChanged_;
  bool closed_ GUARDED_BY(mutex_) = false;
};

}  // namespace pocketeye
