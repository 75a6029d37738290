#pragma once

#include "windowing/window_handle.h"

namespace pocketeye {

class CWindowSystem;

// Which window has the keys' focus and which top-level window is active, with the messages that
// tell windows of a change (WM_KILLFOCUS, WM_SETFOCUS, WM_ACTIVATE), and the active window kept
// while another program has the user's input. Used on the user-interface thread.
class CFocusTracker {
 public:
  explicit CFocusTracker(CWindowSystem& system) : system_(system) {}

  WindowHandle focus() const { return focus_; }
  // The previous focus; a window that is gone takes no focus.
  WindowHandle setFocus(WindowHandle window);
  WindowHandle active() const { return active_; }
  void activate(WindowHandle topLevel);
  // As on the device when another application comes to the front: the active window hears
  // WA_INACTIVE, and the one that was active is activated again when the user comes back.
  void programLeft();
  void programCameBack();
  // Whether another program has the user's input now (the window lost the input focus).
  bool programAway() const { return away_; }
  // A window that is gone holds neither.
  void forget(WindowHandle window);

 private:
  CWindowSystem& system_;
  WindowHandle focus_;
  WindowHandle active_;
  WindowHandle inactiveWhileAway_;  // the active window when the program lost the user's input
  bool away_ = false;
};

}  // namespace pocketeye
