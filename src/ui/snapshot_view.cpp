#include "ui/snapshot_view.h"

#include "gfx/device_context.h"

namespace pocketeye {

void CSnapshotView::setPicture(CDibSection* picture) {
  picture_ = picture;
  invalidate(true);
}

void CSnapshotView::onPaint(CDeviceContext& dc) {
  if (picture_ == nullptr) return;
  const CDeviceContext source(picture_);
  dc.stretchBlt(clientRect(), source, picture_->bounds());
}

}  // namespace pocketeye
