#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dib_section.h"
#include "platform/drawing_rect.h"
#include "platform/mutex.h"
#include "platform/window_handle.h"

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
  // Copies the picture for the window, replacing one not yet shown; false unless it is watched.
  bool store(WindowHandle window, const CDibSection& picture);

  // The user-interface thread.
  void setScreenSize(Size size);
  void watch(WindowHandle window, const Rect& onScreen);
  // Every watched window's place anew, from placeOf (none: the window is gone).
  void refresh(const std::function<std::optional<Rect>(WindowHandle)>& placeOf);
  void forget(WindowHandle window);
  // The windows with a picture not yet shown, which now count as shown.
  std::vector<WindowHandle> takeFresh();
  // Draws the window's latest picture with its top left corner at origin.
  void paint(WindowHandle window, CDeviceContext& dc, Point origin) const;

 private:
  struct Slot {
    std::unique_ptr<CDibSection> picture;
    bool fresh = false;
  };

  mutable Mutex mutex_;
  std::map<uint64_t, Slot> slots_ GUARDED_BY(mutex_);
  std::map<uint64_t, Rect> watched_ GUARDED_BY(mutex_);
  Size screenSize_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
