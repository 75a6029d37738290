#include "ui/transparent_edit.h"

#include "base/utf8.h"
#include "gfx/device_context.h"
#include "ui/transparent_static.h"

namespace pocketeye {

void CTransparentEdit::captureBackground(const CDeviceContext& surface) {
  backdrop_.capture(*this, surface);
  invalidate(true);
}

std::string CTransparentEdit::visibleText() {
  const std::string text = windowText();
  if ((style() & ES_PASSWORD) != 0) return std::string(codePointCount(text), kPasswordMask);
  intptr_t firstLine = sendMessage(EM_GETFIRSTVISIBLELINE);
  std::size_t start = 0;
  for (; firstLine > 0; --firstLine) {
    const std::size_t lineFeed = text.find('\n', start);
    if (lineFeed == std::string::npos) return {};
    start = lineFeed + 1;
  }
  return text.substr(start);
}

void CTransparentEdit::onPaint(CDeviceContext& dc) {
  backdrop_.drawTo(dc);
  drawSkinnedText(dc, *this, visibleText());
}

bool CTransparentEdit::onEraseBackground(CDeviceContext&) {
  return true;
}

bool CTransparentEdit::onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) {
  return answerSeeThrough(dc, answer);
}

}  // namespace pocketeye
