#pragma once

#include <atomic>
#include <cstdint>

namespace pocketeye::recorder_sim {

// The session numbers handed out by successful logins: a new one each time, counting up.
class SessionNumbers {
 public:
  explicit SessionNumbers(uint32_t first) : next_(first) {}

  uint32_t issue() { return next_.fetch_add(1); }

 private:
  std::atomic<uint32_t> next_;
};

}  // namespace pocketeye::recorder_sim
