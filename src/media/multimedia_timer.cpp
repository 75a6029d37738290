#include "media/multimedia_timer.h"

namespace pocketeye {

CMultimediaTimer::CMultimediaTimer(uint32_t periodMs, Event& target)
    : period_(std::chrono::milliseconds(periodMs)), target_(target), thread_([this] { run(); }) {}

CMultimediaTimer::~CMultimediaTimer() {
  {
    std::lock_guard lock(mutex_);
    killing_ = true;
  }
  killed_.notify_all();
  thread_.join();
}

void CMultimediaTimer::run() {
  Clock::time_point due = Clock::now() + period_;
  while (sleepUntil(due)) {
    target_.set();
    due += period_;
    const Clock::time_point now = Clock::now();
    if (due + period_ < now) due = now + period_;
  }
}

bool CMultimediaTimer::sleepUntil(Clock::time_point due) {
  std::unique_lock lock(mutex_);
  return !killed_.wait_until(lock, due, [this] { return killing_; });
}

}  // namespace pocketeye
