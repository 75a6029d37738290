#pragma once

#include <mutex>

#include "base/thread_annotations.h"

namespace pocketeye {

// std::mutex as a capability the thread-safety analysis knows (libstdc++'s carries no
// annotations). Locked through MutexLock.
class CAPABILITY("mutex") Mutex {
 public:
  using Native = std::mutex;

  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Tells the analysis that the calling thread holds the mutex where it cannot see the lock
  // being taken: inside an object that holds it from its making to its end.
  void assertHeld() const ASSERT_CAPABILITY(this) {}

  // For MutexLock, which condition variables wait on.
  Native& native() RETURN_CAPABILITY(this) { return mutex_; }

 private:
  std::mutex mutex_;
};

}  // namespace pocketeye
