#pragma once

#include <optional>

#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"
#include "windowing/window_types.h"

namespace pocketeye {

class CDeviceContext;

// The look and the hit-testing of a scroll bar, shared by the "ScrollBar" control and the
// window system's own bars of a window. A bar is an arrow button at each end and the track
// between them, on which the thumb shows the page within the range.

enum class ArrowDirection { kUp, kDown, kLeft, kRight };

// Where the parts of a bar lie, in the bar's coordinates. thumb is empty when the range fits the
// page and there is nothing to scroll.
struct ScrollBarParts {
  Rect lineUp;  // up or left arrow
  Rect lineDown;
  Rect track;
  Rect thumb;
};

ScrollBarParts scrollBarParts(const Rect& bar, const ScrollInfo& info, bool vertical);

// The highest position the range allows with the page shown: maximum - page + 1, or maximum for
// a bar without page; never below the minimum.
int scrollBarMaxPosition(const ScrollInfo& info);

// Paints the bar into bar, in the context's coordinates.
void drawScrollBar(CDeviceContext& dc, const Rect& bar, const ScrollInfo& info, bool vertical);

// What a stylus press at point asks for: SB_LINEUP / SB_LINEDOWN on the arrows, SB_PAGEUP /
// SB_PAGEDOWN on the track before / after the thumb, SB_THUMBTRACK on the thumb; nothing outside
// the bar or on the track of a bar without thumb.
std::optional<int> scrollBarCodeAt(const Rect& bar, const ScrollInfo& info, bool vertical,
                                   Point point);

// The position for a thumb grabbed at grab when it had positionAtGrab and the stylus is now at
// point, within the minimum and scrollBarMaxPosition.
int scrollBarTrackPosition(const Rect& bar, const ScrollInfo& info, bool vertical, Point grab,
                           int positionAtGrab, Point point);

// A filled triangle pointing in the direction, centred in box: the glyph of the arrow buttons
// and of the combo box's drop-down button.
void drawArrowGlyph(CDeviceContext& dc, const Rect& box, ArrowDirection direction, ColorRef color);

}  // namespace pocketeye
