#include "platform/event.h"

#include <chrono>

namespace pocketeye {

Event::Event(Reset reset, bool signalled) : reset_(reset), signalled_(signalled) {}

void Event::set() {
  // Notified under the lock: a waiter may destroy the event as soon as its wait returns, and it
  // cannot return before this unlock, after which nothing here touches the event.
  std::lock_guard lock(mutex_);
  signalled_ = true;
  if (reset_ == Reset::kManual) {
    changed_.notify_all();
  } else {
    changed_.notify_one();
  }
}

void Event::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool Event::wait(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  const auto isSignalled = [this] { return signalled_; };
  // A test without waiting stays out of the kernel: engines test their events on every tick.
  if (timeoutMs == 0) {
    if (!signalled_) return false;
  } else if (timeoutMs == kInfinite) {
    changed_.wait(lock, isSignalled);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSignalled)) {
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
