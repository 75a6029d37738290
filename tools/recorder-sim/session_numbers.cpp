#include "session_numbers.h"

#include "base/mutex_lock.h"

namespace pocketeye::recorder_sim {

uint32_t SessionNumbers::issue() {
  MutexLock lock(mutex_);
  const uint32_t number = next_++;
  active_.insert(number);
  return number;
}

bool SessionNumbers::isActive(uint32_t number) const {
  MutexLock lock(mutex_);
  return active_.contains(number);
}

bool SessionNumbers::end(uint32_t number) {
  MutexLock lock(mutex_);
  return active_.erase(number) > 0;
}

}  // namespace pocketeye::recorder_sim
