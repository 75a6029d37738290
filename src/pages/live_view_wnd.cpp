#include "pages/live_view_wnd.h"

#include "media/channel_engine.h"
#include "platform/device_context.h"

namespace pocketeye {

void CLiveViewWnd::onPaint(CDeviceContext&) {
  engine_.repaint();
}

// Black, as the engine's pictures start, rather than the plain window's white before the first
// picture is put there.
bool CLiveViewWnd::onEraseBackground(CDeviceContext& dc) {
  dc.fillRect(clientRect(), 0);
  return true;
}

void CLiveViewWnd::onLButtonDown(Point) {}

}  // namespace pocketeye
