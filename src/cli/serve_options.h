#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pocketeye {

// Where serve listens and whom it lets in, checked before anything is asked of the recorder.
struct ServeOptions {
  static constexpr const char* kDefaultListen = "127.0.0.1:8554";

  std::string address;
  uint16_t port = 0;
  // From --auth-file: its first line, USER:PASSWORD.
  std::optional<std::string> user;
  std::optional<std::string> password;

  // Throws UsageError. `listen` is ADDRESS:PORT, the address a dotted IPv4 address and the port
  // 0 (any free one) to 65535; an address outside 127.0.0.0/8 needs an auth file, and the file
  // must be readable by its owner only.
  static ServeOptions from(const std::string& listen, const std::optional<std::string>& authFile);
  static bool isLoopback(const std::string& address);
};

}  // namespace pocketeye
