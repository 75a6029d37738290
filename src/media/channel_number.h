#pragma once

#include <cstdint>

namespace pocketeye {

// A channel is the index of the camera it plays in the recorder's camera list, however many the
// recorder lists; the engine, the video wall and the renderer give a channel room of its own
// (one of at most 64) only while it is played or shown.
inline constexpr int32_t kMaxChannelNumber = 65535;

inline bool isChannelNumber(int64_t channel) {
  return channel >= 0 && channel <= kMaxChannelNumber;
}

}  // namespace pocketeye
