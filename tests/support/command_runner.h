#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace pocketeye::testing {

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::chrono::milliseconds elapsed{0};
  // From the interrupt to the end, when one was sent.
  std::chrono::milliseconds afterInterrupt{0};
  std::chrono::milliseconds cpu{0};  // user and system time of the program
  long maxResidentKiB = 0;
};

// Runs a program to its end with the environment of this process, changed by `environment`
// (an empty value removes the variable), and collects its output. It speaks English (LC_ALL=C)
// unless the environment asks for a language. With interruptAfter, SIGINT
// goes to the program that long after its start, as Ctrl+C would send it.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         std::optional<std::chrono::milliseconds> interruptAfter = std::nullopt);

// A program running in the background with the environment changed as for runCommand, its
// output going to files. Ended (SIGTERM, then SIGKILL) and reaped when the object goes.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment = {});
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Its exit status once it ended within the time; none while it runs (-1 for a signal).
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  std::string out() const;
  std::string err() const;

 private:
  TemporaryFolder folder_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

}  // namespace pocketeye::testing
