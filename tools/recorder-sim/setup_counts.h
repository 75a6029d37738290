#pragma once

#include <cstdint>
#include <map>

#include "base/mutex.h"

namespace pocketeye::recorder_sim {

// How many SETUPs each camera has been asked for since the recorder started, over all its
// profiles: a camera may refuse its first few and take the rest.
class SetupCounts {
 public:
  // Counts one more SETUP of the camera; the number it is, from 1.
  uint32_t count(uint32_t cameraId);

 private:
  Mutex mutex_;
  std::map<uint32_t, uint32_t> counts_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye::recorder_sim
