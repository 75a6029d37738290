#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pocketeye::recorder_sim {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// recorder-sim --config FILE [--port N] [--log FILE]
struct CommandLine {
  std::filesystem::path configFile;
  uint16_t port = 0;
  std::optional<std::filesystem::path> logFile;

  // Throws UsageError.
  static CommandLine parse(const std::vector<std::string>& arguments);
};

inline constexpr const char* kUsage = "usage: recorder-sim --config FILE [--port N] [--log FILE]";

}  // namespace pocketeye::recorder_sim
