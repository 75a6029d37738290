#pragma once

#include <memory>
#include <optional>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CVideoSlots;
class CWindowSystem;
struct WindowNode;

// The composed screen and what on it must be drawn again: the desktop and the windows marked
// invalid, painted in drawing order (non-client parts, WM_ERASEBKGND, WM_PAINT, then the
// window's latest video picture). Areas are in the screen's drawing units; only pixels() has
// its own scale. Used on the user-interface thread.
class CScreenPainter {
 public:
  // The screen's pixels are pixelScale to each of its drawing units.
  CScreenPainter(CWindowSystem& system, const CVideoSlots& video, Size screen, int pixelScale);

  const CDibSection& pixels() const { return *pixels_; }
  // A screen of the new size, all of it to be drawn; false (and the old screen kept) when
  // there is no memory for it.
  bool resize(Size size);

  // In the window's client coordinates; nothing is the whole window.
  void invalidate(WindowHandle window, std::optional<Rect> rect, bool erase);
  // Whatever lies on the area, the desktop too (a window moved or went away).
  void invalidateScreen(const Rect& screenArea);
  bool hasInvalid() const;
  void paintInvalid();
  // The bounds of what was painted since the last time it was asked, none when nothing was:
  // that part of the screen is to be shown again.
  std::optional<Rect> takePaintedArea();

 private:
  void markInvalid(const Rect& screenArea, WindowHandle from, bool erase);
  void paintDesktop();
  void paintWindow(WindowNode& node);
  void paintNonClient(const WindowNode& node, const Rect& area);
  void paintVideo(const WindowNode& node, const Rect& clip);
  std::unique_ptr<CDibSection> makePixels(Size size) const;

  CWindowSystem& system_;
  const CVideoSlots& video_;
  int pixelScale_;
  std::unique_ptr<CDibSection> pixels_;
  std::optional<Rect> desktopInvalid_;
  Rect paintedArea_;
};

}  // namespace pocketeye
