#pragma once

#include <optional>

#include "gfx/drawing_rect.h"
#include "windowing/screen_back_end.h"
#include "windowing/window_handle.h"
#include "windowing/window_messages.h"

namespace pocketeye {

class CWindowSystem;
struct WindowNode;

// A stylus held on a window's own scroll bar: a tap on an arrow or the page area scrolls at
// once, the thumb follows the stylus until it is lifted. Used on the user-interface thread.
class CScrollBarDrag {
 public:
  explicit CScrollBarDrag(CWindowSystem& system) : system_(system) {}

  // A press at the screen point; true when it fell on one of the window's bars, which then
  // holds the stylus.
  bool press(const WindowNode& node, Point screenPoint);
  // Whether a bar holds the stylus, which then goes to follow instead of to a window.
  bool holding() const { return held_.has_value(); }
  void follow(const InputEvent& event);

 private:
  struct Held {
    WindowHandle window;
    int bar = SB_VERT;
    bool thumb = false;
    Point grab;
    int positionAtGrab = 0;
  };

  CWindowSystem& system_;
  std::optional<Held> held_;
};

}  // namespace pocketeye
