#include "ui/transparent_static.h"

#include "controls/control_support.h"
#include "gfx/device_context.h"

namespace pocketeye {

void drawSkinnedText(CDeviceContext& dc, const CWnd& control, const std::string& text,
                     ColorRef colour, unsigned breaks) {
  dc.setBkMode(BkMode::kTransparent);
  const ColorRef previousColour = dc.setTextColor(colour);
  const CFont* previous = dc.selectFont(controlFont(control));
  dc.drawText(text, control.clientRect(), kDtLeft | kDtTop | breaks);
  dc.selectFont(previous);
  dc.setTextColor(previousColour);
}

bool answerSeeThrough(CDeviceContext& dc, CtlColorAnswer& answer) {
  dc.setBkMode(BkMode::kTransparent);
  answer.brush = std::nullopt;
  return true;
}

void CTransparentStatic::captureBackground(const CDeviceContext& surface) {
  std::lock_guard lock(backdropMutex_);
  backdrop_.capture(*this, surface);
  invalidate(true);
}

void CTransparentStatic::onPaint(CDeviceContext& dc) {
  std::lock_guard lock(backdropMutex_);
  backdrop_.drawTo(dc);
  drawSkinnedText(dc, *this, windowText(), kSkinTextColour, wordBreak_ ? kDtWordBreak : 0);
}

bool CTransparentStatic::onEraseBackground(CDeviceContext&) {
  return true;
}

bool CTransparentStatic::onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) {
  return answerSeeThrough(dc, answer);
}

}  // namespace pocketeye
