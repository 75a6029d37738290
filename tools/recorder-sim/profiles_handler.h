#pragma once

#include "recorder_config.h"
#include "request_context.h"

namespace pocketeye::recorder_sim {

// GETPROFILES: the stream profiles of every camera as a text body.
class ProfilesHandler {
 public:
  explicit ProfilesHandler(const RecorderConfig& config) : config_(config) {}

  void handle(RequestContext& context) const;

 private:
  const RecorderConfig& config_;
};

}  // namespace pocketeye::recorder_sim
