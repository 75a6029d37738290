#include "base/event.h"

#include <chrono>

#include "base/mutex_lock.h"

namespace pocketeye {

Event::Event(Reset reset, bool signalled) : reset_(reset), signalled_(signalled) {}

void Event::set() {
  // Notified under the lock: a waiter may destroy the event as soon as its wait returns, and it
  // cannot return before this unlock, after which nothing here touches the event.
  MutexLock lock(mutex_);
  signalled_ = true;
  if (reset_ == Reset::kManual) {
    changed_.notify_all();
  } else {
    changed_.notify_one();
  }
}

void Event::reset() {
  MutexLock lock(mutex_);
  signalled_ = false;
}

bool Event::wait(uint32_t timeoutMs) {
  MutexLock lock(mutex_);
  const auto isSignalled = [this]() REQUIRES(mutex_) { return signalled_; };
  // A test without waiting stays out of the kernel: engines test their events on every tick.
  if (timeoutMs == 0) {
    if (!signalled_) return false;
  } else if (timeoutMs == kInfinite) {
    changed_.wait(lock.native(), isSignalled);
  } else if (!changed_.wait_for(lock.native(), std::chrono::milliseconds(timeoutMs), isSignalled)) {
    return false;
  }
  if (reset_ == Reset::kAuto) {
    signalled_ = false;
  }
  return true;
}

bool Event::isSet() {
  return wait(0);
}

}  // namespace pocketeye
