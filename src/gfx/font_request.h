#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {

// A font as GDI asks for one: face name, size in points, weight and slant.
struct FontRequest {
  std::string faceName;  // UTF-8
  int32_t pointSize = 0;
  bool bold = false;
  bool italic = false;

  bool operator==(const FontRequest&) const = default;
};

}  // namespace pocketeye
