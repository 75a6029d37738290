#include "ui/memory_dc.h"

namespace pocketeye {
namespace {

Rect clipBox(const CDeviceContext& dc) {
  const Point origin = dc.viewportOrigin();
  return dc.deviceClip().offset(-origin.x, -origin.y);
}

}  // namespace

CMemoryDC::CMemoryDC(CDeviceContext& target, const Rect& rect, Start start)
    : target_(target), rect_(rect.empty() ? clipBox(target) : rect) {
  if (target.bitmap() == nullptr || rect_.empty()) {
    drawStraightIntoTarget();
    return;
  }
  // At the target's resolution, so that what is drawn here is as sharp as there.
  const int scale = target.scale();
  bitmap_ = CDibSection::create(rect_.width() * scale, rect_.height() * scale,
                                CDibSection::Format::kArgb32);
  if (!bitmap_) {
    drawStraightIntoTarget();
    return;
  }
  bitmap_->setScale(scale);
  offScreen_ = true;
  replaced_ = selectBitmap(bitmap_.get());
  setViewportOrigin({-rect_.left, -rect_.top});
  const ColorRef background = target.bkColor();
  setBkColor(background);
  switch (start) {
    case Start::kCopyTarget:
      bitBlt(rect_, target, {rect_.left, rect_.top});
      break;
    case Start::kBlank:
      break;
    case Start::kFillBackground:
      fillRect(rect_, background);
      break;
  }
}

CMemoryDC::~CMemoryDC() {
  end();
}

void CMemoryDC::drawStraightIntoTarget() {
  selectBitmap(target_.bitmap());
  setViewportOrigin(target_.viewportOrigin());
  setClipRect(target_.deviceClip());
  setBkColor(target_.bkColor());
}

void CMemoryDC::end() {
  if (ended_) return;
  ended_ = true;
  if (!offScreen_) return;
  target_.bitBlt(rect_, *this, {rect_.left, rect_.top});
  selectBitmap(replaced_);
}

}  // namespace pocketeye
