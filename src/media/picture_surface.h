#pragma once

#include <memory>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

// A channel's picture in the RGB565 surface it was written into: the camera's picture, whole,
// scaled to the surface's size (that of the cell that shows it, or the picture's own).
struct PictureSurface {
  std::unique_ptr<CDibSection> pixels;
  Size picture;  // the camera's picture, in its own pixels

  explicit operator bool() const { return pixels != nullptr; }
  // The size it was written at; nothing without pixels.
  Size size() const { return pixels ? Size{pixels->width(), pixels->height()} : Size{}; }
};

}  // namespace pocketeye
