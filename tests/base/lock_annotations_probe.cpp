// Compiled by the tests with clang's thread-safety analysis, never linked: as it stands it must
// build, and each POCKETEYE_* variant that breaks the locking must be refused.
#include <condition_variable>

#include "base/mutex.h"
#include "base/mutex_lock.h"

namespace pocketeye {

class Counter {
 public:
  void add() {
    MutexLock lock(mutex_);
    ++count_;
    changed_.notify_all();
  }

  void waitForOne() {
    MutexLock lock(mutex_);
    changed_.wait(lock.native(), [this]() REQUIRES(mutex_) { return count_ > 0; });
  }

  int count() {
#ifdef POCKETEYE_UNLOCKED_ACCESS
    return count_;
#else
    MutexLock lock(mutex_);
    return count_;
#endif
  }

 private:
  Mutex mutex_;
  std::condition_variable changed_;
  int count_ GUARDED_BY(mutex_) = 0;
};

class Wall {
 public:
  void clear() {
#ifndef POCKETEYE_UNLOCKED_CALL
    MutexLock lock(mutex_);
#endif
    reset();
  }

  void refresh() {
    MutexLock lock(mutex_);
#ifdef POCKETEYE_ACQUIRED_TWICE
    MutexLock again(mutex_);
#endif
    reset();
  }

 private:
  void reset() REQUIRES(mutex_) {
    cells_ = 0;
  }

  Mutex mutex_;
  int cells_ GUARDED_BY(mutex_) = 0;
};

}  // namespace pocketeye
