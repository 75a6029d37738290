#pragma once

#include <memory>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

// Off-screen drawing over a part of a target context: everything drawn goes into a bitmap of
// the rectangle's size with the target's coordinates, and end() copies the rectangle back once,
// so a control that composes several layers never shows a half-drawn state.
class CMemoryDC : public CDeviceContext {
 public:
  enum class Start {
    kCopyTarget,      // starts with the target's pixels under the rectangle
    kBlank,           // starts as created: the caller covers it all (button drawing)
    kFillBackground,  // starts filled with the target's background colour
  };

  // An empty rectangle covers the target's clip box. When no bitmap can be made for it (the
  // target has no surface or the rectangle is empty), it draws straight into the target.
  CMemoryDC(CDeviceContext& target, const Rect& rect, Start start);
  ~CMemoryDC();
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;

  // Copies the rectangle to the target at the same place (SRCCOPY); later calls do nothing.
  void end();

  bool offScreen() const { return offScreen_; }
  const Rect& rect() const { return rect_; }

 private:
  void drawStraightIntoTarget();

  CDeviceContext& target_;
  Rect rect_;
  bool offScreen_ = false;
  bool ended_ = false;
  std::unique_ptr<CDibSection> bitmap_;
  CDibSection* replaced_ = nullptr;
};

}  // namespace pocketeye
