#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pocketeye {

// One input or output line of the I/O page.
struct PinRow {
  static constexpr int32_t kOff = 0;        // inactive input, output off
  static constexpr int32_t kOn = 1;         // active input, output on
  static constexpr int32_t kSwitching = 2;  // an output switched and not yet confirmed

  std::string name;
  int32_t state = kOff;
  uint32_t moduleId = 0;
  int32_t position = 0;   // in its list, 0 for the first
  int32_t pinNumber = 0;  // bit number in the device's masks
  // The device in the session's list, and the pin's place among that device's pins of its
  // direction (an output's bit in the device's access mask).
  std::size_t deviceIndex = 0;
  int32_t placeInDevice = 0;
};

}  // namespace pocketeye
