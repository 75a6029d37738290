#pragma once

#include <mutex>

#include "platform/thread_annotations.h"

namespace pocketeye {

// std::recursive_mutex as a capability the thread-safety analysis knows. The analysis does not
// follow a second lock by the same thread inside one function, only across calls, which is where
// the owners of these locks take them again.
class CAPABILITY("mutex") RecursiveMutex {
 public:
  using Native = std::recursive_mutex;

  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return mutex_.try_lock(); }

  Native& native() RETURN_CAPABILITY(this) { return mutex_; }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace pocketeye
