#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace pocketeye::testing {

// What the fakes of a test saw, in order; it outlives them.
class CallLog {
 public:
  void add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;  // guarded by mutex_
};

}  // namespace pocketeye::testing
