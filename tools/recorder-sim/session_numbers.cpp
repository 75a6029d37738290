#include "session_numbers.h"

namespace pocketeye::recorder_sim {

uint32_t SessionNumbers::issue() {
  std::lock_guard lock(mutex_);
  const uint32_t number = next_++;
  active_.insert(number);
  return number;
}

bool SessionNumbers::isActive(uint32_t number) const {
  std::lock_guard lock(mutex_);
  return active_.contains(number);
}

bool SessionNumbers::end(uint32_t number) {
  std::lock_guard lock(mutex_);
  return active_.erase(number) > 0;
}

}  // namespace pocketeye::recorder_sim
