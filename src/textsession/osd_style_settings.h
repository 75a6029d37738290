#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {

// What the recorder configured for on-screen text. Colours are COLORREF values (0x00BBGGRR).
struct OsdStyleSettings {
  std::string fontName = "Tahoma";  // UTF-8
  int32_t size = 9;                 // points
  int32_t bold = 1;
  int32_t italic = 0;
  int32_t edge = 1;  // stored and compared only
  uint32_t textColour = 0x0080FFFF;
  uint32_t backgroundColour = 0x00FF0000;
  int32_t opacity = 40;  // 0 to 255

  bool operator==(const OsdStyleSettings&) const = default;
};

}  // namespace pocketeye
