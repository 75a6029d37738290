#pragma once

#include <cstdint>
#include <optional>

#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"
#include "windowing/window_types.h"

namespace pocketeye {

class CDeviceContext;
class CFont;
class CWnd;

// What the plain controls (button, static, edit) share: the device's colours, sizes that grow
// with the screen's resolution, and the ways a control talks to its parent.
inline constexpr ColorRef kControlText = rgb(0, 0, 0);
inline constexpr ColorRef kControlFace = kWhite;
inline constexpr ColorRef kDisabledText = rgb(0x99, 0x99, 0x99);
inline constexpr ColorRef kHighlight = rgb(0x31, 0x6A, 0xC5);
inline constexpr ColorRef kHighlightText = kWhite;

// Pixels per pixel of a 96 dots-per-inch screen: 2 on VGA, else 1.
int controlScale();
// A size given for a 96 dots-per-inch screen, on this screen.
int scaledPixels(int pixelsAt96);
// The height of a line of text in the font.
int lineHeight(const CFont* font);
// The control's own font, else the system's.
const CFont* controlFont(const CWnd& control);
// WM_COMMAND with the control's id and the code, the control's handle in lParam.
void notifyParent(CWnd& control, uint16_t code);
// A control whose background shows its parent through must have the parent drawn again under
// it, or its old content would stay; an opaque one repaints on its own.
void invalidateControl(CWnd& control, bool seeThrough);
// Fills the background as the parent answered the control's colour request: with its brush,
// not at all for the null brush, with the fallback when it did not answer. True when the
// background was left to show the parent through.
bool fillBackground(CDeviceContext& dc, const Rect& client,
                    const std::optional<CtlColorAnswer>& answer, ColorRef fallback);
// A frame inside the rectangle, thickness pixels wide.
void drawFrame(CDeviceContext& dc, const Rect& rect, int thickness, ColorRef color);

}  // namespace pocketeye
