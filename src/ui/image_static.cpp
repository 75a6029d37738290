#include "ui/image_static.h"

#include "gfx/device_context.h"

namespace pocketeye {

void CImageStatic::setImage(uint16_t number) {
  image_.reset();
  image_ = loadSkinImageResource(number);
}

void CImageStatic::drawOnParent(CDeviceContext& surface) const {
  const CWnd* owner = parent();
  if (!image_ || owner == nullptr) return;
  const Rect place = owner->screenToClient(windowRect());
  drawSkinImage(surface, place, *image_);
}

void CImageStatic::onPaint(CDeviceContext&) {}

bool CImageStatic::onEraseBackground(CDeviceContext&) {
  return true;
}

}  // namespace pocketeye
