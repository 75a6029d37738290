#pragma once

#include <cstdint>
#include <set>

#include "base/mutex.h"

namespace pocketeye::recorder_sim {

// The session numbers handed out by successful logins, a new one each time counting up, and
// which of them no logout has ended yet. Connections ask from their own threads.
class SessionNumbers {
 public:
  explicit SessionNumbers(uint32_t first) : next_(first) {}

  uint32_t issue();
  bool isActive(uint32_t number) const;
  // False when the number was not active.
  bool end(uint32_t number);

 private:
  mutable Mutex mutex_;
  uint32_t next_ GUARDED_BY(mutex_);
  std::set<uint32_t> active_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye::recorder_sim
