#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// What a video renderer needs of the window system to put composed pictures on the screen. The
// window system implements it; every call may come from any thread, and none of them waits for
// the user-interface thread except warn.
class VideoPresenter {
 public:
  virtual ~VideoPresenter() = default;

  // The window's client rectangle in screen coordinates; none when the window is gone.
  virtual std::optional<Rect> clientRectOnScreen(WindowHandle window) const = 0;
  // The screen's size in pixels (SM_CXSCREEN, SM_CYSCREEN).
  virtual Size screenSize() const = 0;
  // How many pixels of a picture stand for one of the screen's: a picture presented for a window
  // has its client size times this many pixels, so that it is shown at the display's resolution.
  virtual int pixelScale() const { return 1; }
  // Copies the changed parts of the picture (in its own pixels) and asks the
  // user-interface thread to put them at the window's client rectangle, clipped to the part of
  // the window that is visible; what a newer picture changes replaces what an older one did.
  // The first picture for a window, or one of another size, is taken whole. False when the
  // window is gone.
  virtual bool present(WindowHandle window, const CDibSection& picture,
                       std::span<const Rect> changed) = 0;
  // As present, for a picture that changed all over: the presenter may keep the picture itself
  // and give back in its place another of the same size and format, whose pixels are unknown.
  virtual bool presentWhole(WindowHandle window, std::unique_ptr<CDibSection>& picture) {
    const Rect all = picture->bounds();
    return present(window, *picture, std::span(&all, 1));
  }
  // A warning message box without owner (MB_ICONWARNING); on the user-interface thread it
  // returns once the user closed it, from another thread it is queued for that thread.
  virtual void warn(const std::string& text, const std::string& caption) = 0;
};

}  // namespace pocketeye
