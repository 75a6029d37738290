#include "windowing/focus_tracker.h"

#include <utility>

#include "windowing/ui_trace.h"
#include "windowing/window_system.h"

namespace pocketeye {

WindowHandle CFocusTracker::setFocus(WindowHandle window) {
  const WindowHandle previous = focus_;
  if (window == previous) return previous;
  if (window && system_.node(window) == nullptr) return previous;
  focus_ = window;
  if (previous) system_.send(previous, WM_KILLFOCUS, window.value);
  if (window && focus_ == window) {
    activate(system_.tree().topLevelOf(window));
    system_.send(window, WM_SETFOCUS, previous.value);
    if (focus_ == window) {
      const auto [templateId, controlId] = system_.traceIdentity(window);
      CUiTrace::focus(templateId, controlId);
    }
  }
  return previous;
}

void CFocusTracker::activate(WindowHandle topLevel) {
  if (topLevel == active_) return;
  const WindowHandle previous = active_;
  active_ = topLevel;
  if (previous)
    system_.send(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(topLevel.value));
  if (topLevel) system_.send(topLevel, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous.value));
}

void CFocusTracker::programLeft() {
  away_ = true;
  if (!active_) return;
  inactiveWhileAway_ = active_;
  activate({});
}

void CFocusTracker::programCameBack() {
  away_ = false;
  const WindowHandle previous = std::exchange(inactiveWhileAway_, {});
  if (!active_ && previous && system_.node(previous) != nullptr) activate(previous);
}

void CFocusTracker::forget(WindowHandle window) {
  if (focus_ == window) focus_ = {};
  if (active_ == window) active_ = {};
}

}  // namespace pocketeye
