#pragma once

#include <memory>
#include <optional>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "windowing/screen_back_end.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CVideoSlots;
class CWindowSystem;
struct WindowNode;

// The composed screen and what on it must be drawn again: the desktop and the windows marked
// invalid, painted in drawing order (non-client parts, WM_ERASEBKGND, WM_PAINT, then the
// window's latest video picture). Areas are in the screen's drawing units; only pixels() has
// its own scale. Used on the user-interface thread.
//
// The screen is composed in the back end's canvas where it has one of the screen's size (the
// window's own pixels: showing them then copies nothing), else in pixels of its own.
class CScreenPainter {
 public:
  // The screen's pixels are pixelScale to each of its drawing units.
  CScreenPainter(CWindowSystem& system, const CVideoSlots& video, ScreenBackEnd& backEnd,
                 Size screen, int pixelScale);

  const CDibSection& pixels() const { return *pixels_; }
  // A screen of the new size, all of it to be drawn; false (and the old screen kept) when
  // there is no memory for it.
  bool resize(Size size);
  // Moves onto the back end's canvas, or off it, as it now has one or not; true when the screen
  // moved (or its canvas was made anew) and is all to be drawn.
  bool followCanvas();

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
  // The screen on the canvas, else on pixels of its own, all of it to be drawn; false (and the
  // old screen kept) without the memory.
  bool placeOn(Size size, const ScreenBackEnd::Canvas& canvas);
  Size pixelSize(Size screen) const { return {screen.cx * pixelScale_, screen.cy * pixelScale_}; }

  CWindowSystem& system_;
  const CVideoSlots& video_;
  ScreenBackEnd& backEnd_;
  int pixelScale_;
  Size screen_;
  std::unique_ptr<CDibSection> own_;  // none while the screen is on the canvas
  CDibSection* pixels_ = nullptr;     // own_ or the canvas
  std::optional<Rect> desktopInvalid_;
  Rect paintedArea_;
};

}  // namespace pocketeye
