#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gfx/drawing_rect.h"
#include "ui/skin_image.h"

namespace pocketeye {

class CFullScreenWnd;

// One key of the full-screen window's drawn pad: no window of its own, only a rectangle on the
// full-screen window, four pictures and its state. It tells the window when it is pressed and
// released. Every operation but the hit test leaves a hidden or disabled key alone.
// User-interface thread only.
class COverlayKey {
 public:
  enum Image : std::size_t { kNormal, kFocus, kPressed, kDisabled };

  // images: resource numbers in the order normal, focus, pressed, disabled.
  COverlayKey(CFullScreenWnd& owner, int commandId, Point gridPosition,
              const std::array<uint16_t, 4>& images);

  int commandId() const { return commandId_; }
  Point gridPosition() const { return gridPosition_; }
  const Rect& rect() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  bool disabled() const { return disabled_; }
  void setDisabled(bool disabled) { disabled_ = disabled; }
  bool pressed() const { return pressed_; }
  bool focused() const { return focused_; }
  bool usable() const { return visible_ && !disabled_; }

  // Told every time, also for a key already down: a held key repeats with the keyboard's repeat.
  void press();
  void release();
  void focus();
  // A pressed key is let go (told with release, silently without) and keeps the focus; a key
  // that is not pressed loses the focus.
  void unfocus(bool withRelease);
  // Forgets the press and the focus without telling anyone, for a new layout of the pad.
  void clear();
  bool hitTest(Point point) const { return rect_.contains(point.x, point.y); }

  // The picture of the key's state (disabled, else pressed, else focused, else normal); none
  // when that picture did not load.
  const CSkinImage* currentImage() const;

 private:
  CFullScreenWnd& owner_;
  int commandId_;
  Point gridPosition_;
  Rect rect_;
  bool visible_ = true;
  bool disabled_ = false;
  bool pressed_ = false;
  bool focused_ = false;
  std::array<std::optional<CSkinImage>, 4> images_;
};

}  // namespace pocketeye
