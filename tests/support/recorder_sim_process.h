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
  explicit RecorderSimProcess(const nlohmann::json& config);
  ~RecorderSimProcess();
  RecorderSimProcess(const RecorderSimProcess&) = delete;
  RecorderSimProcess& operator=(const RecorderSimProcess&) = delete;

  uint16_t port() const { return port_; }
  // Ends the recorder, as one that goes away; every connection to it drops.
  void stop();
  // A recorder started anew on the same port with the same configuration, as after a restart:
  // it knows none of the sessions the last one gave, and its log starts empty.
  void start();
  // The requests logged, oldest first, once at least `count` are there (or after 5 s): the
  // simulator may log a request just after the client has read its answer.
  std::vector<nlohmann::json> requests(std::size_t count = 1) const;

 private:
  void launch(uint16_t port);

  TemporaryFolder folder_;
  std::string configFile_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

}  // namespace pocketeye::testing
