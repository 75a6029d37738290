#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "gfx/drawing_rect.h"
#include "windowing/screen_back_end.h"
#include "windowing/scroll_bar_drag.h"
#include "windowing/window_handle.h"
#include "windowing/window_messages.h"
#include "windowing/window_types.h"

namespace pocketeye {

class CWindowSystem;
struct WindowNode;

// Keys, typing and the stylus on their way to a window: which window each goes to (the focus,
// the capture, the window under the stylus), the pre-translation by the window and its
// ancestors, double taps, the keys held down and the stylus cursor. Used on the user-interface
// thread.
class CInputRouter {
 public:
  explicit CInputRouter(CWindowSystem& system) : system_(system), scrollBarDrag_(system) {}

  void key(const InputEvent& event);
  void text(const std::string& text);
  void stylus(const InputEvent& event);
  // To the window under the pointer.
  void wheel(const InputEvent& event);

  // Sees every key before any window does; true consumes it.
  void setKeyHook(std::function<bool(const InputEvent&)> hook) { keyHook_ = std::move(hook); }
  // While held, keys, typing and the stylus reach no window; the key hook still sees the keys.
  // Returns whether it was held before.
  bool holdInput(bool held) { return std::exchange(held_, held); }
  bool isKeyDown(int key) const { return keysDown_.contains(key); }
  WindowHandle capture() const { return capture_; }
  void setCapture(WindowHandle window) { capture_ = window; }
  void releaseCapture() { capture_ = {}; }
  void setWaitCursor(bool waiting);
  // A window that is gone holds nothing any more.
  void forget(WindowHandle window);

 private:
  using Clock = std::chrono::steady_clock;

  struct Tap {
    WindowHandle window;
    Clock::time_point at;
    Point point;
  };

  // False when the pre-translation consumed it.
  bool deliver(Msg message);
  bool preTranslate(Msg& message);
  WindowHandle keyTarget() const;
  MessageId stylusDown(const WindowNode& node, Point point);
  void updateCursor(Point screenPoint);

  CWindowSystem& system_;
  CScrollBarDrag scrollBarDrag_;
  std::function<bool(const InputEvent&)> keyHook_;
  std::set<int> keysDown_;
  WindowHandle capture_;
  WindowHandle stylusTarget_;  // the window that had the stylus go down, until it comes up
  std::optional<Tap> lastTap_;
  bool waitCursor_ = false;
  bool held_ = false;
};

}  // namespace pocketeye
