/*
 * Shows a text or a plain background in the parent's colours, and reports taps to the parent when
 * its style asks for that.
 */
#include "controls/static.h"

#include "controls/control_support.h"
#include "gfx/device_context.h"

namespace pocketeye {

intptr_t CStatic::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  const intptr_t result = CControl::controlMessage(message, wParam, lParam);
  // Follows the base class's handling, and passes on how the last paint filled the background,
  // since old text may lie over the parent's own picture.
  if (message == WM_SETTEXT) invalidateControl(*this, seeThrough_);
  return result;
}

void CStatic::stylusDown(Point) {
  if ((style() & SS_NOTIFY) != 0) notifyParent(*this, STN_CLICKED);
}

bool CStatic::transparentToStylusAt(Point) const {
  return (style() & SS_NOTIFY) == 0;
}

bool CStatic::showsText() const {
  const uint32_t type = style() & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
}

unsigned CStatic::textFormat() const {
  const uint32_t type = style() & SS_TYPEMASK;
  // SS_LEFT needs no flag of its own: it is what remains when neither centre nor right is added.
  unsigned format = kDtWordBreak;
  if (type == SS_CENTER) format |= kDtCenter;
  if (type == SS_RIGHT) format |= kDtRight;
  if ((style() & SS_NOPREFIX) != 0) format |= kDtNoPrefix;
  return format;
}

void CStatic::paint(CDeviceContext& dc) {
  dc.setTextColor(kControlText);
  const Rect client = clientRect();
  seeThrough_ = fillBackground(dc, client, parentColors(dc, WM_CTLCOLORSTATIC), kControlFace);
  // Other static types get their background and nothing more.
  if (!showsText()) return;
  if (!isWindowEnabled()) dc.setTextColor(kDisabledText);
  dc.setBkMode(BkMode::kTransparent);
  dc.selectFont(controlFont(*this));
  dc.drawText(windowText(), client, textFormat());
}

}  // namespace pocketeye
