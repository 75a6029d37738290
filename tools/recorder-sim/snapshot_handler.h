#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "recorder_config.h"
#include "request_context.h"

namespace pocketeye::recorder_sim {

// GETSNAPSHOT: a JPEG of the camera that DeviceID names, made once when the recorder starts.
class SnapshotHandler {
 public:
  explicit SnapshotHandler(const RecorderConfig& config);

  void handle(RequestContext& context) const;

 private:
  const RecorderConfig& config_;
  std::map<uint32_t, std::vector<uint8_t>> snapshots_;  // by camera ID; read-only once made
};

}  // namespace pocketeye::recorder_sim
