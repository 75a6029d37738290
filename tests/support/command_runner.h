#pragma once

#include <map>
#include <string>
#include <vector>

namespace pocketeye::testing {

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program to its end with the environment of this process, changed by `environment`
// (an empty value removes the variable), and collects its output.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {});

}  // namespace pocketeye::testing
