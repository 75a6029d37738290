/*
 * Follows the stylus from a press on a window's scroll bar until it comes up, and tells the window
 * through WM_HSCROLL and WM_VSCROLL. press records the drag in held_, which follow relies on being
 * set. The drag ends when the stylus comes up, or silently when the window or its bar is gone.
 */
#include "windowing/scroll_bar_drag.h"

#include "windowing/scroll_bar_painter.h"
#include "windowing/window_system.h"

namespace pocketeye {

// A press on a window's own scroll bar scrolls it, as the bar's owner would do for a tap.
bool CScrollBarDrag::press(const WindowNode& node, Point screenPoint) {
  for (const int bar : {SB_HORZ, SB_VERT}) {
    const std::optional<Rect> strip = system_.tree().scrollBarRectOnScreen(node, bar);
    if (!strip || !strip->contains(screenPoint.x, screenPoint.y)) continue;
    const ScrollInfo& info = node.scroll[static_cast<size_t>(bar)];
    const bool vertical = bar == SB_VERT;
    const std::optional<int> code = scrollBarCodeAt(*strip, info, vertical, screenPoint);
    // Recorded even where the press gives no code, so the release still sends SB_ENDSCROLL. The
    // position at the press is kept because thumb moves are worked out from it.
    held_ = Held{node.handle, bar, code == SB_THUMBTRACK, screenPoint, info.position};
    if (code && *code != SB_THUMBTRACK) {
      system_.send(node.handle, vertical ? WM_VSCROLL : WM_HSCROLL,
                   makeWParam(static_cast<uint16_t>(*code), 0));
    }
    return true;
  }
  return false;
}

void CScrollBarDrag::follow(const InputEvent& event) {
  WindowNode* node = system_.node(held_->window);
  const std::optional<Rect> strip =
      node != nullptr ? system_.tree().scrollBarRectOnScreen(*node, held_->bar) : std::nullopt;
  if (!strip) {
    held_.reset();
    return;
  }
  const MessageId message = held_->bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  ScrollInfo& info = node->scroll[static_cast<size_t>(held_->bar)];
  if (held_->thumb) {
    info.trackPosition = scrollBarTrackPosition(*strip, info, held_->bar == SB_VERT, held_->grab,
                                                held_->positionAtGrab, event.point);
  }
  // The message carries 16 bits of the position, so 70000 goes out as 4464; trackPosition keeps
  // the full value.
  const auto position = static_cast<uint16_t>(info.trackPosition);
  const WindowHandle window = held_->window;
  if (event.kind == InputEvent::Kind::kStylusUp) {
    const bool thumb = held_->thumb;
    // Let go before the messages are sent, so that their handler runs with no drag held; what they
    // need was copied out first.
    held_.reset();
    if (thumb) system_.send(window, message, makeWParam(SB_THUMBPOSITION, position));
    system_.send(window, message, makeWParam(SB_ENDSCROLL, 0));
    return;
  }
  if (held_->thumb) system_.send(window, message, makeWParam(SB_THUMBTRACK, position));
}

}  // namespace pocketeye
