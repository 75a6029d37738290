#include "pages/transaction_overlay.h"

#include <algorithm>
#include <array>

#include "base/mutex_lock.h"
#include "gfx/device_context.h"

namespace pocketeye {
namespace {

constexpr unsigned kTextFormat = kDtLeft | kDtTop | kDtNoPrefix | kDtNoClip;
constexpr int kDarkText = 64;

std::string withLineFeeds(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    lines.push_back(text[at]);
  }
  return lines;
}

// Picture pixels to surface pixels, through the shown part.
int mapX(int x, const PicturePlacement& placement) {
  const Rect& shown = placement.shown;
  const Rect& to = placement.onSurface;
  return to.left + static_cast<int>(static_cast<int64_t>(x - shown.left) * to.width() /
                                    std::max(shown.width(), 1));
}

int mapY(int y, const PicturePlacement& placement) {
  const Rect& shown = placement.shown;
  const Rect& to = placement.onSurface;
  return to.top + static_cast<int>(static_cast<int64_t>(y - shown.top) * to.height() /
                                   std::max(shown.height(), 1));
}

ColorRef outlineFor(ColorRef text) {
  const int brightness = (redOf(text) * 3 + greenOf(text) * 6 + blueOf(text)) / 10;
  return brightness < kDarkText ? CTransactionOverlay::kOutlineOnDarkText
                                : CTransactionOverlay::kOutline;
}

}  // namespace

int CTransactionOverlay::marginFor(const TransactionText& text, const PicturePlacement& placement) {
  return text.useDefaultRect != 0 || placement.shown.empty() ? kCornerMargin : kMargin;
}

Rect CTransactionOverlay::boxFor(const TransactionText& text, Size textSize,
                                 const PicturePlacement& placement) {
  const int margin = marginFor(text, placement);
  const int width = textSize.cx + 2 * margin;
  const int height = textSize.cy + 2 * margin;
  const Rect& picture = placement.onSurface;
  if (margin == kCornerMargin)
    return {picture.left, picture.bottom - height, picture.left + width, picture.bottom};
  const int left = mapX(text.left, placement);
  const int top = mapY(text.top, placement);
  return {left, top, std::max(mapX(text.right, placement), left + width),
          std::max(mapY(text.bottom, placement), top + height)};
}

void CTransactionOverlay::draw(CDeviceContext& dc, const TransactionText& text,
                               const OsdStyleSettings& style, const PicturePlacement& placement) {
  if (text.text.empty() || dc.bitmap() == nullptr) return;
  MutexLock lock(mutex_);
  const CFont* font = fontFor(style);
  if (font == nullptr) return;
  const std::string lines = withLineFeeds(text.text);
  const CFont* previous = dc.selectFont(font);
  const Rect measured = dc.measureText(lines, {0, 0, 0, 0}, kTextFormat);
  const Rect box = boxFor(text, {measured.width(), measured.height()}, placement);
  const Rect clip = placement.onSurface.intersect(dc.bitmap()->logicalBounds());
  if (!box.intersect(clip).empty()) {
    dc.setClipRect(clip);
    fillBackground(dc, box, style);
    const int margin = marginFor(text, placement);
    drawLines(dc, lines, {box.left + margin, box.top + margin, box.right, box.bottom}, style);
    dc.setClipRect(std::nullopt);
  }
  dc.selectFont(previous);
}

// The style's font, opened again only when the recorder changed it.
const CFont* CTransactionOverlay::fontFor(const OsdStyleSettings& style) {
  const FontRequest request{style.fontName, style.size, style.bold != 0, style.italic != 0};
  if (opened_ != request) {
    opened_ = request;
    font_ = fonts_.open(request);
  }
  return font_ ? &*font_ : nullptr;
}

void CTransactionOverlay::fillBackground(CDeviceContext& dc, const Rect& box,
                                         const OsdStyleSettings& style) {
  if (style.opacity <= 0) return;
  if (!backgroundPixel_) backgroundPixel_ = CDibSection::create(1, 1, CDibSection::Format::kArgb32);
  if (!backgroundPixel_) return;
  backgroundPixel_->setPixel(0, 0, opaqueArgb(style.backgroundColour));
  const CDeviceContext source(backgroundPixel_.get());
  const auto alpha = static_cast<uint8_t>(std::clamp(style.opacity, 0, 255));
  dc.alphaBlend(box, source, {0, 0, 1, 1}, BlendFunction{alpha, false});
}

// The text from the top-left corner of at.
void CTransactionOverlay::drawLines(CDeviceContext& dc, const std::string& text, const Rect& at,
                                    const OsdStyleSettings& style) {
  dc.setBkMode(BkMode::kTransparent);
  if (style.edge != 0) {
    dc.setTextColor(outlineFor(style.textColour));
    constexpr std::array<Point, 8> kAround{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    for (const Point offset : kAround)
      dc.drawText(text, at.offset(offset.x, offset.y), kTextFormat);
  }
  dc.setTextColor(style.textColour);
  dc.drawText(text, at, kTextFormat);
}

}  // namespace pocketeye
