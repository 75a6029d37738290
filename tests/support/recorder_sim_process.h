#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace pocketeye::testing {

// recorder-sim running on an ephemeral loopback port with the given configuration, logging
// every request to a file of its own. Stopped and reaped when the object goes.
class RecorderSimProcess {
 public:
  // On the port, or on a free one for 0 (a recorder started again takes its old port).
  explicit RecorderSimProcess(const nlohmann::json& config, uint16_t port = 0);
  ~RecorderSimProcess();
  RecorderSimProcess(const RecorderSimProcess&) = delete;
  RecorderSimProcess& operator=(const RecorderSimProcess&) = delete;

  uint16_t port() const { return port_; }
  // The requests logged, oldest first, once at least `count` are there (or after 5 s): the
  // simulator may log a request just after the client has read its answer.
  std::vector<nlohmann::json> requests(std::size_t count = 1) const;

 private:
  TemporaryFolder folder_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

}  // namespace pocketeye::testing
