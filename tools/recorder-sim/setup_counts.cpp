#include "setup_counts.h"

#include "base/mutex_lock.h"

namespace pocketeye::recorder_sim {

uint32_t SetupCounts::count(uint32_t cameraId) {
  MutexLock lock(mutex_);
  return ++counts_[cameraId];
}

}  // namespace pocketeye::recorder_sim
