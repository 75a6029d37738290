#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace pocketeye::bench {

// recorder-sim as a child process on a free loopback port, logging its requests to the given
// file when one is named; stopped when the object goes.
class SimProcess {
 public:
  explicit SimProcess(const std::filesystem::path& config, const std::filesystem::path& log = {});
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  uint16_t port() const { return port_; }

  // A SIMCONTROL switch such as "Media-Stall: on"; throws when the recorder refuses it.
  void control(const std::string& header) const;

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// The PLAY requests in a log the recorder wrote: streams that started.
std::size_t countPlayRequests(const std::filesystem::path& log);

}  // namespace pocketeye::bench
