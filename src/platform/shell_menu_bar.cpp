#include "platform/shell_menu_bar.h"

#include "platform/device_context.h"
#include "platform/shell_bar_painter.h"

namespace pocketeye {

CShellMenuBar::~CShellMenuBar() {
  destroyWindow();
}

bool CShellMenuBar::create(const Rect& rect, bool visible) {
  return CWnd::create(kClassName, "", WS_POPUP | (visible ? WS_VISIBLE : 0U), rect, nullptr, 0);
}

bool CShellMenuBar::onEraseBackground(CDeviceContext&) {
  return true;  // the paint covers every pixel
}

void CShellMenuBar::onPaint(CDeviceContext& dc) {
  const Rect client = clientRect();
  if (background_) {
    dc.fillRect(client, *background_);
    return;
  }
  CShellBarPainter::fillBar(dc, client, false);
}

}  // namespace pocketeye
