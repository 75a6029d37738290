/*
 * Turns the window messages listed in defaultProc into virtual calls with their parameters already
 * unpacked. Whatever is not listed falls to controlMessage, which ends in CWnd's own behaviour.
 * The hooks here do nothing, apart from eraseBackground and controlMessage, so a control overrides
 * just those it acts on.
 */
#include "controls/control.h"

namespace pocketeye {

intptr_t CControl::defaultProc(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_PAINT:
      paint(*fromWParam<CDeviceContext*>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return eraseBackground(*fromWParam<CDeviceContext*>(wParam)) ? 1 : 0;
    case WM_LBUTTONDOWN:
      stylusDown(pointFromLParam(lParam));
      return 0;
    case WM_MOUSEMOVE:
      stylusMove(pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP:
      stylusUp(pointFromLParam(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      stylusDoubleTap(pointFromLParam(lParam));
      return 0;
    case WM_KEYDOWN:
      keyDown(static_cast<int>(wParam));
      return 0;
    case WM_KEYUP:
      keyUp(static_cast<int>(wParam));
      return 0;
    case WM_CHAR:
      character(static_cast<char32_t>(wParam));
      return 0;
    case WM_SETFOCUS:
      focusGained();
      return 0;
    case WM_KILLFOCUS:
      focusLost();
      return 0;
    case WM_ENABLE:
      enablingChanged(wParam != 0);
      return 0;
    case WM_SIZE:
      sized();
      return 0;
    default:
      return controlMessage(message, wParam, lParam);
  }
}

void CControl::paint(CDeviceContext&) {}

bool CControl::eraseBackground(CDeviceContext& dc) {
  // The call names CWnd explicitly: a virtual defaultProc call would come back to eraseBackground
  // and never end.
  return CWnd::defaultProc(WM_ERASEBKGND, toWParam(&dc), 0) != 0;
}

void CControl::stylusDown(Point) {}
void CControl::stylusMove(Point) {}
void CControl::stylusUp(Point) {}
void CControl::stylusDoubleTap(Point) {}
void CControl::keyDown(int) {}
void CControl::keyUp(int) {}
void CControl::character(char32_t) {}
void CControl::focusGained() {}
void CControl::focusLost() {}
void CControl::enablingChanged(bool) {}
void CControl::sized() {}

intptr_t CControl::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  // An override has to pass on the messages it does not take, or the control loses the plain
  // window's text, font and other answers.
  return CWnd::defaultProc(message, wParam, lParam);
}

}  // namespace pocketeye
