#include "ui/transparent_edit.h"

#include <algorithm>

#include "base/utf8.h"
#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "ui/transparent_static.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

// One pixel of line at 96 dots per inch, two at 192.
constexpr int kFramePixelsPerDpi = 96;
constexpr uint8_t kFocusGlowAlpha = 0x60;

}  // namespace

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
  if (!showsFocus()) {
    drawSkinnedText(dc, *this, visibleText());
    return;
  }
  highlight(dc);
  drawSkinnedText(dc, *this, visibleText(), kFocusText);
}

// The skin's focus glow over the backdrop, and a line of its accent along the bottom.
void CTransparentEdit::highlight(CDeviceContext& dc) const {
  const Rect client = clientRect();
  if (const std::unique_ptr<CDibSection> glow =
          CDibSection::create(1, 1, CDibSection::Format::kArgb32)) {
    glow->setPixel(0, 0, opaqueArgb(kFocusAccent));
    dc.alphaBlend(client, CDeviceContext(glow.get()), {0, 0, 1, 1},
                  BlendFunction{kFocusGlowAlpha, false});
  }
  const int width = std::max(1, CWindowSystem::current().dotsPerInch() / kFramePixelsPerDpi);
  dc.fillRect({client.left, client.bottom - width, client.right, client.bottom}, kFocusAccent);
}

bool CTransparentEdit::showsFocus() const {
  return focus() == this && (style() & ES_READONLY) != 0;
}

void CTransparentEdit::focusGained() {
  CEdit::focusGained();
  if (showsFocus()) invalidate(true);
}

bool CTransparentEdit::onEraseBackground(CDeviceContext&) {
  return true;
}

bool CTransparentEdit::onReflectedCtlColor(CDeviceContext& dc, CtlColorAnswer& answer) {
  return answerSeeThrough(dc, answer);
}

}  // namespace pocketeye
