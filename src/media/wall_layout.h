#pragma once

#include <span>

#include "gfx/drawing_rect.h"

namespace pocketeye {

// What one paint of the video wall composes: for each cell of the grid mode shown, its channel
// (-1 for none), its place in the back buffer and the part of the channel's picture it shows;
// and the selected cell (-1 for none), drawn last so that it lies on top. The overlay hook draws
// from it rather than asking the wall, whose lock the paint holds. The spans are the painter's
// and last as long as the paint.
struct WallLayout {
  std::span<const int> channels;
  std::span<const Rect> rects;
  std::span<const Rect> sources;
  int selected = -1;

  // The first cell that shows the channel; -1 when none does.
  int cellOf(int channel) const {
    if (channel < 0) return -1;
    for (std::size_t cell = 0; cell < channels.size(); ++cell) {
      if (channels[cell] == channel) return static_cast<int>(cell);
    }
    return -1;
  }
};

}  // namespace pocketeye
