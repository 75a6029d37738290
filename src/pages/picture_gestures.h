#pragma once

#include "gfx/drawing_rect.h"

namespace pocketeye {

// What the mouse does to the live picture on a desktop, in the page and in full screen alike:
// the wheel zooms the picture around the pointer and a drag moves the magnified picture, the
// digital zoom and pan of the live view. The picture's window reports them to the page.
class PictureGestures {
 public:
  virtual ~PictureGestures() = default;
  // Notches away from the user zoom in; at is in the picture window's client coordinates.
  virtual void wheelZoom(int notches, Point at) = 0;
  virtual void startDrag() = 0;
  // The pointer moved by this much since the drag started.
  virtual void drag(int dx, int dy) = 0;
};

}  // namespace pocketeye
