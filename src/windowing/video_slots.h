#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/mutex.h"
#include "gfx/damage_region.h"
#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CDeviceContext;

// The pictures other threads present for windows, and what those threads know of the screen
// and of the windows' places: the part of the window system that other threads reach, behind
// its own lock. A window's place is kept for other threads once the user-interface thread
// watched it (a renderer's set-up asks there first); they see it as it was at the last paint.
class CVideoSlots {
 public:
  explicit CVideoSlots(Size screen);

  // Any thread.
  Size screenSize() const;
  std::optional<Rect> watchedRect(WindowHandle window) const;
  // Copies the changed parts of the picture over the window's latest one (all of it when the
  // size or format differs); false unless the window is watched.
  bool store(WindowHandle window, const CDibSection& picture, std::span<const Rect> changed);
  // A picture that changed all over takes the place of the window's latest one, which is given
  // back in its stead when it has the same size and format (else the picture is copied); false
  // unless the window is watched.
  bool exchange(WindowHandle window, std::unique_ptr<CDibSection>& picture);
  // Copies the window's latest picture into one of the same size and format; false without one.
  bool copyLatest(WindowHandle window, CDibSection& into) const;

  // The user-interface thread.
  void setScreenSize(Size size);
  void watch(WindowHandle window, const Rect& onScreen);
  // Every watched window's place anew, from placeOf (none: the window is gone).
  void refresh(const std::function<std::optional<Rect>(WindowHandle)>& placeOf);
  void forget(WindowHandle window);
  struct Fresh {
    WindowHandle window;
    Rect changed;  // in the window's client coordinates
  };
  // The windows whose picture changed since the last look, with the bounds of what changed,
  // which now counts as shown.
  std::vector<Fresh> takeFresh();
  // Draws the window's latest picture with its top left corner at origin.
  void paint(WindowHandle window, CDeviceContext& dc, Point origin) const;

 private:
  struct Slot {
    std::unique_ptr<CDibSection> picture;
    CDamageRegion unshown;
  };

  mutable Mutex mutex_;
  std::map<uint64_t, Slot> slots_ GUARDED_BY(mutex_);
  std::map<uint64_t, Rect> watched_ GUARDED_BY(mutex_);
  Size screenSize_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
