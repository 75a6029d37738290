/*
 * Gives the controls their sizes, font, drawing pieces and route to the parent. The scale and the
 * fallback font are asked of the current CWindowSystem at each call, so nothing is cached here.
 */
#include "controls/control_support.h"

#include <algorithm>

#include "gfx/device_context.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye {

int controlScale() {
  // Whole-number division: against a default of 96, 192 dots per inch give 2 and 144 give 1; less
  // than 96 gives 0, which max lifts to 1.
  return std::max(1, CWindowSystem::current().dotsPerInch() / CFontService::kDefaultDotsPerInch);
}

int scaledPixels(int pixelsAt96) {
  return pixelsAt96 * controlScale();
}

int lineHeight(const CFont* font) {
  CDeviceContext measuring;
  measuring.selectFont(font);
  return measuring.textExtent("Ag").cy;
}

const CFont* controlFont(const CWnd& control) {
  const CFont* own = control.font();
  return own != nullptr ? own : CWindowSystem::current().systemFont();
}

void notifyParent(CWnd& control, uint16_t code) {
  CWnd* owner = control.parent();
  if (owner == nullptr) return;
  // Sent, not posted: the parent's handler has run by the time this returns.
  owner->sendMessage(WM_COMMAND, makeWParam(static_cast<uint16_t>(control.dlgCtrlId()), code),
                     static_cast<LParam>(control.handle().value));
}

void invalidateControl(CWnd& control, bool seeThrough) {
  CWnd* owner = control.parent();
  if (!seeThrough || owner == nullptr) {
    control.invalidate(true);
    return;
  }
  owner->invalidateRect(owner->screenToClient(control.windowRect()), true);
}

bool fillBackground(CDeviceContext& dc, const Rect& client,
                    const std::optional<CtlColorAnswer>& answer, ColorRef fallback) {
  // Two optionals are nested here: no answer takes the fallback, while an answer without a brush
  // paints nothing.
  if (answer && !answer->brush) return true;
  dc.fillRect(client, answer ? *answer->brush : fallback);
  return false;
}

void drawFrame(CDeviceContext& dc, const Rect& rect, int thickness, ColorRef color) {
  dc.fillRect({rect.left, rect.top, rect.right, rect.top + thickness}, color);
  dc.fillRect({rect.left, rect.bottom - thickness, rect.right, rect.bottom}, color);
  dc.fillRect({rect.left, rect.top, rect.left + thickness, rect.bottom}, color);
  dc.fillRect({rect.right - thickness, rect.top, rect.right, rect.bottom}, color);
}

}  // namespace pocketeye
