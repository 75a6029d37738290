#pragma once

#include <memory>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

class CWnd;

// The copy of a parent's background under a control, drawn first on each of its paints so that
// the control seems to lie on the skin.
class CBackdrop {
 public:
  // Copies the control's client size from the surface at the control's top-left in its
  // parent (surface in the parent's client coordinates). False when there is nothing to copy.
  bool capture(const CWnd& control, const CDeviceContext& surface);
  // Copies size pixels from the surface at origin.
  bool captureAt(const CDeviceContext& surface, Point origin, Size size);
  bool empty() const { return !pixels_; }
  // At 0, 0 of the context for the captured size; nothing when empty.
  void drawTo(CDeviceContext& dc) const;

 private:
  std::unique_ptr<CDibSection> pixels_;
};

}  // namespace pocketeye
