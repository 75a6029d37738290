#pragma once

#include <mutex>

#include "base/thread_annotations.h"

namespace pocketeye {

// std::recursive_mutex as a capability the thread-safety analysis knows; locked through
// MutexLock. The analysis refuses a second lock inside one function, but does not look across
// calls, which is where the owners of these locks take them again.
class CAPABILITY("mutex") RecursiveMutex {
 public:
  using Native = std::recursive_mutex;

  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  Native& native() RETURN_CAPABILITY(this) { return mutex_; }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace pocketeye
