/*
 * Turns a rectangle into a popup window without a title, shown at once if asked, and ends that
 * window with the object.
 */
#include "shell/shell_strip.h"

#include "windowing/window_messages.h"

namespace pocketeye {

CShellStrip::~CShellStrip() {
  destroyWindow();
}

bool CShellStrip::createStrip(const char* className, const Rect& rect, bool visible) {
  return CWnd::create(className, "", WS_POPUP | (visible ? WS_VISIBLE : 0U), rect, nullptr, 0);
}

bool CShellStrip::onEraseBackground(CDeviceContext&) {
  return true;  // the paint covers every pixel
}

}  // namespace pocketeye
