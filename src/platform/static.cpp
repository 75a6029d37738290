#include "platform/static.h"

#include "platform/control_support.h"
#include "platform/device_context.h"

namespace pocketeye {

intptr_t CStatic::defaultProc(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_PAINT:
      paint(*reinterpret_cast<CDeviceContext*>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills what the parent asks for
    case WM_SETTEXT: {
      const intptr_t result = CWnd::defaultProc(message, wParam, lParam);
      invalidateControl(*this, seeThrough_);
      return result;
    }
    case WM_LBUTTONDOWN:
      if ((style() & SS_NOTIFY) != 0)
        notifyParent(*this, kNotifyClicked);
      else
        passToParent(message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      if ((style() & SS_NOTIFY) == 0) passToParent(message, wParam, lParam);
      return 0;
    default:
      return CWnd::defaultProc(message, wParam, lParam);
  }
}

bool CStatic::showsText() const {
  const uint32_t type = style() & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
}

unsigned CStatic::textFormat() const {
  const uint32_t type = style() & SS_TYPEMASK;
  unsigned format = kDtWordBreak;
  if (type == SS_CENTER) format |= kDtCenter;
  if (type == SS_RIGHT) format |= kDtRight;
  if ((style() & kNoPrefix) != 0) format |= kDtNoPrefix;
  return format;
}

void CStatic::paint(CDeviceContext& dc) {
  dc.setTextColor(kControlText);
  const Rect client = clientRect();
  seeThrough_ = fillBackground(dc, client, parentColors(dc, WM_CTLCOLORSTATIC), kControlFace);
  if (!showsText()) return;
  if (!isWindowEnabled()) dc.setTextColor(kDisabledText);
  dc.setBkMode(BkMode::kTransparent);
  dc.selectFont(controlFont(*this));
  dc.drawText(windowText(), client, textFormat());
}

// The point moves into the parent's client coordinates on the way.
void CStatic::passToParent(MessageId message, WParam wParam, LParam lParam) {
  CWnd* owner = parent();
  if (owner == nullptr) return;
  const Point onParent =
      owner->screenToClient(clientToScreen(Point{pointX(lParam), pointY(lParam)}));
  owner->sendMessage(message, wParam, makePointLParam(onParent.x, onParent.y));
}

}  // namespace pocketeye
