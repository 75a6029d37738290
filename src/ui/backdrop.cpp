#include "ui/backdrop.h"

#include "windowing/window.h"

namespace pocketeye {

bool CBackdrop::capture(const CWnd& control, const CDeviceContext& surface) {
  const CWnd* parent = control.parent();
  if (parent == nullptr) return false;
  const Rect client = control.clientRect();
  const Rect onParent = parent->screenToClient(control.windowRect());
  return captureAt(surface, {onParent.left, onParent.top}, {client.width(), client.height()});
}

bool CBackdrop::captureAt(const CDeviceContext& surface, Point origin, Size size) {
  pixels_.reset();
  if (surface.bitmap() == nullptr) return false;
  const int scale = surface.scale();
  pixels_ = CDibSection::create(size.cx * scale, size.cy * scale, CDibSection::Format::kArgb32);
  if (!pixels_) return false;
  pixels_->setScale(scale);
  CDeviceContext copy(pixels_.get());
  copy.bitBlt(pixels_->logicalBounds(), surface, origin);
  return true;
}

void CBackdrop::drawTo(CDeviceContext& dc) const {
  if (!pixels_) return;
  const CDeviceContext source(pixels_.get());
  dc.bitBlt(pixels_->logicalBounds(), source, {});
}

}  // namespace pocketeye
