/*
 * Gives a window the behaviour of a scroll bar whose range, page and position live in the window
 * system's node, not in the object. The public methods only send SBM messages to the control
 * itself, and the message handler reads or changes the stored data, so a program sending the
 * messages directly gets the same result. Stylus input never moves the position here: it becomes
 * scroll notifications, and the parent answers by storing a new position. A drag runs from press
 * through moves to lift, and changes only the track position on its way.
 */
#include "controls/scroll_bar.h"

#include <algorithm>

#include "gfx/device_context.h"
#include "windowing/scroll_bar_painter.h"
#include "windowing/window_system.h"

namespace pocketeye {

void CScrollBar::setScrollInfo(const ScrollInfo& info, bool redraw) {
  sendMessage(SBM_SETSCROLLINFO, redraw ? 1 : 0, toLParam(&info));
}

ScrollInfo CScrollBar::scrollInfo() {
  ScrollInfo info;
  sendMessage(SBM_GETSCROLLINFO, 0, toLParam(&info));
  return info;
}

int CScrollBar::setScrollPos(int position, bool redraw) {
  return static_cast<int>(sendMessage(
      SBM_SETPOS, static_cast<WParam>(static_cast<intptr_t>(position)), redraw ? 1 : 0));
}

int CScrollBar::scrollPos() {
  return static_cast<int>(sendMessage(SBM_GETPOS));
}

intptr_t CScrollBar::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  ScrollInfo* stored = info();
  // Without a window node there is no data to act on, so even the SBM messages go to the base
  // class.
  if (stored == nullptr) return CControl::controlMessage(message, wParam, lParam);
  switch (message) {
    case SBM_SETSCROLLINFO:
      return lParam != 0 ? storeInfo(*fromLParam<const ScrollInfo*>(lParam), wParam != 0) : 0;
    case SBM_GETSCROLLINFO:
      if (lParam != 0) *fromLParam<ScrollInfo*>(lParam) = *stored;
      return lParam != 0 ? 1 : 0;
    case SBM_SETPOS:
      return storePosition(static_cast<int>(static_cast<intptr_t>(wParam)), lParam != 0);
    case SBM_GETPOS:
      return stored->position;
    case SBM_SETRANGE: {
      // Changing a copy and storing it whole clamps the position again: a position of 80 cannot
      // stay when the maximum drops from 100 to 50.
      ScrollInfo changed = *stored;
      changed.minimum = static_cast<int>(static_cast<intptr_t>(wParam));
      changed.maximum = static_cast<int>(lParam);
      return storeInfo(changed, true);
    }
    default:
      return CControl::controlMessage(message, wParam, lParam);
  }
}

void CScrollBar::paint(CDeviceContext& dc) {
  if (const ScrollInfo* stored = info()) drawScrollBar(dc, clientRect(), *stored, vertical());
}

bool CScrollBar::vertical() const {
  return (style() & SBS_VERT) != 0;
}

// The bar's own data is kept where the window system keeps a window's scroll bars.
ScrollInfo* CScrollBar::info() const {
  WindowNode* node = CWindowSystem::current().node(handle());
  if (node == nullptr) return nullptr;
  return &node->scroll[static_cast<std::size_t>(vertical() ? SB_VERT : SB_HORZ)];
}

intptr_t CScrollBar::storeInfo(const ScrollInfo& changed, bool redraw) {
  ScrollInfo* stored = info();
  if (stored == nullptr) return 0;
  *stored = changed;
  // Runs after the copy because the clamp reads the new limits from the stored data. The result is
  // the position as clamped, whereas storePosition gives the previous one.
  storePosition(changed.position, redraw);
  return stored->position;
}

// Kept within the range less the page; gives the position before.
intptr_t CScrollBar::storePosition(int position, bool redraw) {
  ScrollInfo* stored = info();
  if (stored == nullptr) return 0;
  const int previous = stored->position;
  stored->position = std::clamp(position, stored->minimum, scrollBarMaxPosition(*stored));
  stored->trackPosition = stored->position;
  if (redraw) invalidate();
  return previous;
}

void CScrollBar::stylusDown(Point point) {
  const ScrollInfo* stored = info();
  if (!isWindowEnabled() || stored == nullptr) return;
  const std::optional<int> code = scrollBarCodeAt(clientRect(), *stored, vertical(), point);
  if (!code) return;
  pressed_ = true;
  setCapture();
  if (*code == SB_THUMBTRACK) {
    grab_ = point;
    positionAtGrab_ = stored->position;
  }
  notifyParent(*code, *code == SB_THUMBTRACK ? stored->position : 0);
}

void CScrollBar::stylusMove(Point point) {
  if (!grab_) return;
  ScrollInfo* stored = info();
  if (stored == nullptr) return;
  // Measured from the grab point and not from the last move, so rounding does not add up over a
  // long drag.
  const int track =
      scrollBarTrackPosition(clientRect(), *stored, vertical(), *grab_, positionAtGrab_, point);
  if (track == stored->trackPosition) return;
  stored->trackPosition = track;
  notifyParent(SB_THUMBTRACK, track);
}

void CScrollBar::stylusUp(Point) {
  if (!pressed_) return;
  pressed_ = false;
  // Another window may have taken the capture since the press, and it must keep it.
  if (CWindowSystem::current().capture() == handle()) releaseCapture();
  if (grab_) {
    grab_.reset();
    if (const ScrollInfo* stored = info()) notifyParent(SB_THUMBPOSITION, stored->trackPosition);
  }
  notifyParent(SB_ENDSCROLL, 0);
}

// The message has 16 bits for the position, so 70000 arrives as 4464; stylusMove stores the full
// value as the track position before calling this.
void CScrollBar::notifyParent(int code, int position) {
  CWnd* owner = parent();
  if (owner == nullptr) return;
  owner->sendMessage(vertical() ? WM_VSCROLL : WM_HSCROLL,
                     makeWParam(static_cast<uint16_t>(code), static_cast<uint16_t>(position)),
                     static_cast<LParam>(handle().value));
}

}  // namespace pocketeye
