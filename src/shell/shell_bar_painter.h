#pragma once

#include "gfx/device_context.h"
#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

// How the shell's strips are drawn: the device's dark blue bar with a lighter edge.
class CShellBarPainter {
 public:
  static constexpr ColorRef kTop = rgb(0x1E, 0x4E, 0xA8);
  static constexpr ColorRef kBottom = rgb(0x06, 0x1F, 0x5C);
  static constexpr ColorRef kEdge = rgb(0x6C, 0x9A, 0xE0);
  static constexpr ColorRef kText = kWhite;

  // A vertical gradient from kTop to kBottom over the rectangle, a one-pixel kEdge line on the
  // side that meets the rest of the screen (its bottom for the task bar, its top otherwise).
  static void fillBar(CDeviceContext& dc, const Rect& rect, bool edgeAtBottom);
  static ColorRef blend(ColorRef from, ColorRef to, int step, int steps);
};

}  // namespace pocketeye
