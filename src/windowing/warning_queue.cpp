#include "windowing/warning_queue.h"

#include <utility>

#include "base/mutex_lock.h"

namespace pocketeye {

void CWarningQueue::push(Warning warning) {
  MutexLock lock(mutex_);
  warnings_.push_back(std::move(warning));
}

std::optional<CWarningQueue::Warning> CWarningQueue::take() {
  MutexLock lock(mutex_);
  if (warnings_.empty()) return std::nullopt;
  Warning warning = std::move(warnings_.front());
  warnings_.pop_front();
  return warning;
}

}  // namespace pocketeye
