#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "gfx/drawing_rect.h"
#include "windowing/display_scale.h"
#include "windowing/screen_back_end.h"

namespace pocketeye {

// What a program asks of its screen.
struct ScreenRequest {
  Size screen;
  std::string title;
  int scale = 1;  // window pixels to a screen pixel: the window system's pixel scale
};

// A screen back end that started, or why none did.
struct ScreenStart {
  std::unique_ptr<ScreenBackEnd> backEnd;
  std::string name;  // the one that started
  Failure failure;   // why each one asked for could not start, when none did
};

// The one place that knows every screen back end: programs choose them by name, in the order
// they would take them, and learn why one could not start. The list ends with the headless
// back end, which always starts and shows nothing.
class CScreenBackEnds {
 public:
  static constexpr std::array<std::string_view, 2> kNames{"sdl", "headless"};

  // The first of names that starts, trying them in order.
  static ScreenStart open(std::span<const std::string_view> names, const ScreenRequest& request);
  static ScreenStart open(std::string_view name, const ScreenRequest& request);
  // What the named back end's display says of its resolution, before a window is made; nothing
  // for a back end without a display.
  static DisplayHints displayHints(std::string_view name);
};

}  // namespace pocketeye
