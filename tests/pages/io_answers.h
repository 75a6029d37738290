#pragma once

#include <cstdint>
#include <string>

namespace pocketeye::testing {

// Two I/O modules: Hall (module 4) with five inputs and two outputs, of which the user may
// switch only the first; Yard (module 9) with two of each, both switchable.
inline constexpr const char* kHallAndYard =
    "ZASP/1.0 200 OK\r\n"
    "Device-Count: 2\r\n"
    "Device-Name: Hall;Yard\r\n"
    "Pin-Number: 5:2;2:2\r\n"
    "Pin-Name: In 1:In 2:In 3:In 4:In 5:Siren:Lamp;Gate open:Loop:Gate:Barrier\r\n"
    "Pin-DO-Access: 01;11\r\n"
    "Device-ID: 1:2:3:4:5:6:7;8:9:10:11\r\n"
    "Module-ID: 4;9\r\n"
    "\r\n";

inline constexpr uint32_t kHallModule = 4;
inline constexpr uint32_t kYardModule = 9;

// The value of a header line in a request head, or empty.
inline std::string headerOf(const std::string& head, const std::string& name) {
  const std::string key = "\r\n" + name + ": ";
  const std::size_t at = head.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace pocketeye::testing
