#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gfx/drawing_rect.h"

namespace pocketeye {

// What the desktop says of the display's resolution, most telling first: GDK_SCALE (the
// toolkits' integer scale), Xft.dpi (the X resources' dots per inch), the display's own dots per
// inch (from its size in millimetres).
struct DisplayHints {
  std::optional<std::string> gdkScale;
  std::optional<double> xftDotsPerInch;
  std::optional<double> displayDotsPerInch;
};

// The UI scale, 1 to kMaxDisplayScale: how many of the display's pixels draw one of the screen's.
inline constexpr int kMaxDisplayScale = 3;
// The first hint that says something: a GDK_SCALE of 1 to 3, else the dots per inch; 1 when none
// does.
int uiScaleFromHints(const DisplayHints& hints);
// 96 dots per inch is 1; the scale goes up by one for every 96 more, once the display is within
// a quarter of the next step (168 dots per inch is 2, 144 still 1).
int uiScaleForDotsPerInch(double dotsPerInch);
// Xft.dpi in the text of the X resource manager's property; none when it is not there or not a
// number.
std::optional<double> xftDotsPerInch(std::string_view resources);
// The pixels a screen is drawn with for each of its own: the UI scale, and twice it for a screen
// of 320 pixels or less on both sides, which would otherwise be a stamp on the desktop.
int pixelScaleFor(Size screen, int uiScale);

}  // namespace pocketeye
