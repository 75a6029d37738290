#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli_options.h"

namespace pocketeye {

// The options of serve, checked before anything is asked of the recorder.
struct ServeOptions {
  static constexpr const char* kDefaultAddress = "127.0.0.1";
  static constexpr uint16_t kDefaultPort = 8554;
  static constexpr int64_t kDefaultReopenSeconds = 15;  // as the client's main screen

  std::string address = kDefaultAddress;
  uint16_t port = kDefaultPort;
  std::optional<std::string> profile;
  // From --auth-file: its first line, USER:PASSWORD.
  std::optional<std::string> user;
  std::optional<std::string> password;
  int64_t reopenSeconds = kDefaultReopenSeconds;

  // Throws UsageError. A listening address outside 127.0.0.0/8 needs --auth-file, and the file
  // must be readable by its owner only.
  static ServeOptions parse(const CliOptions& options);
  // ADDRESS:PORT, the address a dotted IPv4 address and the port 0 (any free one) to 65535.
  static void parseListen(const std::string& text, ServeOptions& into);
  static bool isLoopback(const std::string& address);
};

}  // namespace pocketeye
