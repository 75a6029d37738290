#pragma once

#include <mutex>

#include "base/thread_annotations.h"

namespace pocketeye {

// Holds a Mutex for its scope, as std::unique_lock does, in a way the
// thread-safety analysis follows. A condition variable waits on native(); a predicate that
// reads guarded fields says so with REQUIRES:
//   changed_.wait(lock.native(), [this]() REQUIRES(mutex_) { return ready_; });
template <typename M>
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(M& mutex) ACQUIRE(mutex) : lock_(mutex.native()) {}
  ~MutexLock() RELEASE() = default;
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Ends the hold early, before a call out to other code.
  void unlock() RELEASE() { lock_.unlock(); }

  std::unique_lock<typename M::Native>& native() { return lock_; }

 private:
  std::unique_lock<typename M::Native> lock_;
};

}  // namespace pocketeye
