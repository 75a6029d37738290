#include "pages/live_view_wnd.h"

#include "gfx/device_context.h"

namespace pocketeye {

// The window system puts the engine's last picture over the window after every paint; asking
// the engine to compose here would present anew, which paints the window again, without end.
void CLiveViewWnd::onPaint(CDeviceContext&) {}

// Black, as the engine's pictures start, rather than the plain window's white before the first
// picture is put there.
bool CLiveViewWnd::onEraseBackground(CDeviceContext& dc) {
  dc.fillRect(clientRect(), 0);
  return true;
}

void CLiveViewWnd::onLButtonDown(Point) {}

}  // namespace pocketeye
