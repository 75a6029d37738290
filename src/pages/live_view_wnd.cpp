#include "pages/live_view_wnd.h"

#include <utility>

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

void CLiveViewWnd::onLButtonDown(Point point) {
  dragFrom_ = point;
  dragging_ = false;
}

// A tap is no drag: the gesture starts with the first move.
void CLiveViewWnd::onMouseMove(Point point) {
  if (!dragFrom_ || gestures_ == nullptr) return;
  if (!std::exchange(dragging_, true)) gestures_->startDrag();
  gestures_->drag(point.x - dragFrom_->x, point.y - dragFrom_->y);
}

void CLiveViewWnd::onLButtonUp(Point) {
  dragFrom_.reset();
}

void CLiveViewWnd::onMouseWheel(int notches, Point point) {
  if (gestures_ != nullptr) gestures_->wheelZoom(notches, point);
}

}  // namespace pocketeye
