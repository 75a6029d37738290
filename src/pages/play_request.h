#pragma once

#include <cstddef>
#include <cstdint>

#include "windowing/program_messages.h"

namespace pocketeye {

// UM_SHOW_PAGES's tab sets: kListTabSet with lParam 0, or kLiveTabSet with lParam a
// PlayRequest made with new, whose ownership passes to the main dialog.
inline constexpr WParam kListTabSet = 0;
inline constexpr WParam kLiveTabSet = 1;

// Which camera the live view is to play: its index in the recorder's list (its channel) and
// its camera ID (which also names its I/O device).
struct PlayRequest {
  std::size_t cameraIndex = 0;
  uint32_t cameraId = 0;
};

}  // namespace pocketeye
