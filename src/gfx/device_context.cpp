#include "gfx/device_context.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace pocketeye {
namespace {

// fromRgb565 as masks and shifts of the pixel alone, which the compiler does for many pixels at
// a time: each channel's bits moved to their place, then its top bits repeated below them.
constexpr uint32_t widenedRgb565(uint32_t pixel) {
  return 0xFF000000U | ((pixel & 0xF800U) << 8) | ((pixel & 0xE000U) << 3) |
         ((pixel & 0x07E0U) << 5) | ((pixel & 0x0600U) >> 1) | ((pixel & 0x001FU) << 3) |
         ((pixel & 0x001CU) >> 2);
}
static_assert(widenedRgb565(0xFFFF) == fromRgb565(0xFFFF) &&
              widenedRgb565(0x0841) == fromRgb565(0x0841) &&
              widenedRgb565(0xA5E6) == fromRgb565(0xA5E6));

// A row of RGB565 pixels to 32-bit ARGB ones, as CDibSection::pixel reads them. Both are kept
// little-endian, which is how this processor loads them. The video of a full screen goes through
// here at every paint, so GCC is asked to do many pixels at a time, as Clang does by itself.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic")))
#endif
void widenRgb565Row(const uint8_t* __restrict from, uint8_t* __restrict to, int pixels) {
  static_assert(std::endian::native == std::endian::little);
  for (int x = 0; x < pixels; ++x) {
    uint16_t in = 0;
    std::memcpy(&in, from + 2 * x, sizeof(in));
    const uint32_t out = widenedRgb565(in);
    std::memcpy(to + 4 * x, &out, sizeof(out));
  }
}

constexpr int kFullAlpha = 255;
constexpr int kRoundHalf = kFullAlpha / 2;

uint8_t scaleAlpha(int value, int alpha) {
  return static_cast<uint8_t>((value * alpha + kRoundHalf) / kFullAlpha);
}

uint8_t divideRounded(int numerator, int denominator) {
  return static_cast<uint8_t>((numerator + denominator / 2) / denominator);
}

// Source-over onto an opaque destination (every 16-bit one, and the screen): the general rule
// below with its divisor fixed at 255 x 255, which the compiler turns into a multiplication.
Argb overOpaque(Argb source, Argb dest, int alpha) {
  constexpr int kOpaqueWeight = kFullAlpha * kFullAlpha;
  const int destWeight = kFullAlpha * (kFullAlpha - alpha);
  const auto channel = [&](uint8_t from, uint8_t to) {
    return divideRounded(from * alpha * kFullAlpha + to * destWeight, kOpaqueWeight);
  };
  return argb(kOpaqueAlpha, channel(argbRed(source), argbRed(dest)),
              channel(argbGreen(source), argbGreen(dest)),
              channel(argbBlue(source), argbBlue(dest)));
}

// Source-over of straight-alpha colours: the destination shows through by its own alpha.
Argb over(Argb source, Argb dest, int alpha) {
  if (alphaOf(dest) == kFullAlpha) return overOpaque(source, dest, alpha);
  const int destWeight = alphaOf(dest) * (kFullAlpha - alpha);
  const int outAlpha = alpha * kFullAlpha + destWeight;
  if (outAlpha == 0) return 0;
  const auto channel = [&](uint8_t from, uint8_t to) {
    return divideRounded(from * alpha * kFullAlpha + to * destWeight, outAlpha);
  };
  return argb(divideRounded(outAlpha, kFullAlpha), channel(argbRed(source), argbRed(dest)),
              channel(argbGreen(source), argbGreen(dest)),
              channel(argbBlue(source), argbBlue(dest)));
}

Rect scaledBy(const Rect& rect, int scale) {
  return {rect.left * scale, rect.top * scale, rect.right * scale, rect.bottom * scale};
}

// The source pixel whose centre is nearest the centre of the destination pixel.
int nearest(int destOffset, int destLength, int sourceLength) {
  return static_cast<int>((2 * static_cast<int64_t>(destOffset) + 1) * sourceLength /
                          (2 * static_cast<int64_t>(destLength)));
}

}  // namespace

CDibSection* CDeviceContext::selectBitmap(CDibSection* surface) {
  return std::exchange(surface_, surface);
}

Point CDeviceContext::setViewportOrigin(Point origin) {
  return std::exchange(origin_, origin);
}

void CDeviceContext::noteDrawn(const Rect& deviceArea) {
  if (drawn_ != nullptr) drawn_->add(deviceArea);
}

int CDeviceContext::scale() const {
  return surface_ != nullptr ? surface_->scale() : 1;
}

Rect CDeviceContext::toDevice(const Rect& rect) const {
  return scaledBy(rect.offset(origin_.x, origin_.y), scale());
}

Rect CDeviceContext::deviceClip() const {
  if (surface_ == nullptr) return {};
  const Rect bounds = surface_->logicalBounds();
  return clip_ ? bounds.intersect(*clip_) : bounds;
}

Rect CDeviceContext::pixelClip() const {
  if (surface_ == nullptr) return {};
  const Rect bounds = surface_->bounds();
  return clip_ ? bounds.intersect(scaledBy(*clip_, scale())) : bounds;
}

template <typename Combine>
bool CDeviceContext::transfer(const Rect& dest, const CDeviceContext& source,
                              const Rect& sourceRect, Combine combine) {
  if (surface_ == nullptr || source.surface_ == nullptr) return false;
  if (dest.empty() || sourceRect.empty()) return false;
  const Rect deviceDest = toDevice(dest);
  const Rect from = source.toDevice(sourceRect);
  // Within one surface the source is read from a copy, so overlapping parts come out whole.
  if (source.surface_ == surface_) {
    const CDibSection unchanged = *surface_;
    sample(deviceDest, unchanged, from, combine);
  } else {
    sample(deviceDest, *source.surface_, from, combine);
  }
  return true;
}

template <typename Combine>
void CDeviceContext::sample(const Rect& deviceDest, const CDibSection& source, const Rect& from,
                            Combine combine) {
  const Rect area = deviceDest.intersect(pixelClip());
  if (area.empty()) return;
  noteDrawn(area);
  // The source column of every destination column, worked out once instead of once per row.
  std::vector<int> columns;
  columns.reserve(static_cast<std::size_t>(area.width()));
  for (int x = area.left; x < area.right; ++x)
    columns.push_back(from.left + nearest(x - deviceDest.left, deviceDest.width(), from.width()));
  const Rect sourceBounds = source.bounds();
  for (int y = area.top; y < area.bottom; ++y) {
    const int sy = from.top + nearest(y - deviceDest.top, deviceDest.height(), from.height());
    for (int x = area.left; x < area.right; ++x) {
      const int sx = columns[static_cast<std::size_t>(x - area.left)];
      if (!sourceBounds.contains(sx, sy)) continue;
      surface_->setPixel(x, y, combine(source.pixel(sx, sy), surface_->pixel(x, y)));
    }
  }
}

bool CDeviceContext::bitBlt(const Rect& dest, const CDeviceContext& source, Point sourceOrigin) {
  if (surface_ != nullptr && source.surface_ != nullptr && !dest.empty() &&
      scale() == source.scale() &&
      (surface_->format() == source.surface_->format() ||
       source.surface_->format() == CDibSection::Format::kRgb565)) {
    const int sourceScale = source.scale();
    copyRows(toDevice(dest), *source.surface_,
             {(sourceOrigin.x + source.origin_.x) * sourceScale,
              (sourceOrigin.y + source.origin_.y) * sourceScale});
    return true;
  }
  const Rect sourceRect{sourceOrigin.x, sourceOrigin.y, sourceOrigin.x + dest.width(),
                        sourceOrigin.y + dest.height()};
  return stretchBlt(dest, source, sourceRect);
}

// Same size: whole rows of bytes, in an order that survives overlap within one surface; or,
// from RGB565 to 32 bits (video on the screen, every tick), each row widened pixel by pixel.
void CDeviceContext::copyRows(const Rect& dest, const CDibSection& source, Point sourceOrigin) {
  const int shiftX = sourceOrigin.x - dest.left;
  const int shiftY = sourceOrigin.y - dest.top;
  const Rect area = dest.intersect(pixelClip()).intersect(source.bounds().offset(-shiftX, -shiftY));
  if (area.empty()) return;
  noteDrawn(area);
  const bool widen = source.format() != surface_->format();
  const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * source.bytesPerPixel();
  const bool upwards = shiftY >= 0;
  for (int i = 0; i < area.height(); ++i) {
    const int y = upwards ? area.top + i : area.bottom - 1 - i;
    uint8_t* to = surface_->bits().data() + surface_->byteOffset(area.left, y);
    const uint8_t* from = source.bits().data() + source.byteOffset(area.left + shiftX, y + shiftY);
    if (widen) {
      widenRgb565Row(from, to, area.width());
    } else {
      std::memmove(to, from, rowBytes);
    }
  }
}

bool CDeviceContext::stretchBlt(const Rect& dest, const CDeviceContext& source,
                                const Rect& sourceRect) {
  return transfer(dest, source, sourceRect, [](Argb from, Argb) { return from; });
}

bool CDeviceContext::alphaBlend(const Rect& dest, const CDeviceContext& source,
                                const Rect& sourceRect, BlendFunction blend) {
  return transfer(dest, source, sourceRect, [blend](Argb from, Argb to) {
    const int alpha =
        blend.sourceAlpha ? scaleAlpha(alphaOf(from), blend.constantAlpha) : blend.constantAlpha;
    return over(from, to, alpha);
  });
}

void CDeviceContext::fillDevice(const Rect& deviceRect, const Rect& clip, Argb color) {
  const Rect area = deviceRect.intersect(clip);
  noteDrawn(area);
  fillArea(area, color);
}

void CDeviceContext::fillArea(const Rect& area, Argb color) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      surface_->setPixel(x, y, color);
}

void CDeviceContext::fillRect(const Rect& rect, ColorRef color) {
  if (surface_ == nullptr) return;
  fillDevice(toDevice(rect), pixelClip(), opaqueArgb(color));
}

Pen CDeviceContext::selectPen(Pen pen) {
  return std::exchange(pen_, pen);
}

std::optional<ColorRef> CDeviceContext::selectBrush(std::optional<ColorRef> brush) {
  return std::exchange(brush_, brush);
}

Point CDeviceContext::moveTo(Point point) {
  return std::exchange(position_, point);
}

// A wide pen is a square of its width around the point; an even width reaches further up and
// left. The point is the surface's, in drawing units; the stamp is in pixels.
Rect CDeviceContext::stampArea(Point onSurface) const {
  const int width = pen_.width < 1 ? 1 : pen_.width;
  const int left = onSurface.x - width / 2;
  const int top = onSurface.y - width / 2;
  return scaledBy({left, top, left + width, top + width}, scale());
}

// Bresenham from the current position, leaving out the end point as GDI does.
void CDeviceContext::lineTo(Point point) {
  const Point from = std::exchange(position_, point);
  if (surface_ == nullptr) return;
  const Rect clip = pixelClip();
  const int dx = std::abs(point.x - from.x);
  const int dy = -std::abs(point.y - from.y);
  const int stepX = from.x < point.x ? 1 : -1;
  const int stepY = from.y < point.y ? 1 : -1;
  int error = dx + dy;
  // The whole line is noted as drawn once, not every stamp of it.
  const Rect first = stampArea({from.x + origin_.x, from.y + origin_.y});
  const Rect last = stampArea({point.x + origin_.x, point.y + origin_.y});
  noteDrawn(first.unite(last).intersect(clip));
  const Argb ink = opaqueArgb(pen_.color);
  Point at = from;
  while (at != point) {
    fillArea(stampArea({at.x + origin_.x, at.y + origin_.y}).intersect(clip), ink);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.y += stepY;
    }
  }
}

void CDeviceContext::rectangle(const Rect& rect) {
  if (surface_ == nullptr || rect.empty()) return;
  if (brush_) fillRect(rect, *brush_);
  const Point saved = position_;
  const Rect inner{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  moveTo({inner.left, inner.top});
  lineTo({inner.right, inner.top});
  lineTo({inner.right, inner.bottom});
  lineTo({inner.left, inner.bottom});
  lineTo({inner.left, inner.top});
  position_ = saved;
}

BkMode CDeviceContext::setBkMode(BkMode mode) {
  return std::exchange(bkMode_, mode);
}

ColorRef CDeviceContext::setBkColor(ColorRef color) {
  return std::exchange(bkColor_, color);
}

ColorRef CDeviceContext::setTextColor(ColorRef color) {
  return std::exchange(textColor_, color);
}

const CFont* CDeviceContext::selectFont(const CFont* font) {
  return std::exchange(font_, font);
}

Size CDeviceContext::textExtent(const std::string& text) const {
  if (font_ == nullptr) return {};
  return {font_->textWidth(text).value_or(0), font_->lineHeight()};
}

// As in GDI, vertical centring and bottom alignment apply to a single line only.
int CDeviceContext::textTop(const Rect& rect, int height, unsigned format) {
  if ((format & kDtSingleLine) == 0) return rect.top;
  if ((format & kDtBottom) != 0) return rect.bottom - height;
  if ((format & kDtVCenter) != 0) return rect.top + (rect.height() - height) / 2;
  return rect.top;
}

int CDeviceContext::lineLeft(const Rect& rect, int width, unsigned format) {
  if ((format & kDtRight) != 0) return rect.right - width;
  if ((format & kDtCenter) != 0) return rect.left + (rect.width() - width) / 2;
  return rect.left;
}

std::vector<std::string> CDeviceContext::layOut(const std::string& text, const Rect& rect,
                                                unsigned format) const {
  CTextLayout::Wrap wrap = CTextLayout::Wrap::kNone;
  if ((format & kDtWordBreak) != 0) {
    wrap = (format & kDtEditControl) != 0 ? CTextLayout::Wrap::kAlsoInsideWords
                                          : CTextLayout::Wrap::kAtSpaces;
  }
  return CTextLayout::lines(*font_, text, rect.width(), (format & kDtSingleLine) != 0, wrap);
}

int CDeviceContext::drawText(const std::string& text, const Rect& rect, unsigned format) {
  if (font_ == nullptr || surface_ == nullptr) return 0;
  const auto lines = layOut(text, rect, format);
  int top = textTop(rect, font_->lineHeight() * static_cast<int>(lines.size()), format);
  const Rect clip = (format & kDtNoClip) != 0 ? pixelClip() : toDevice(rect).intersect(pixelClip());
  for (const std::string& line : lines)
    top += drawTextLine(line, rect, top, format, clip);
  return top - rect.top;
}

PrefixedLine CDeviceContext::shownLine(const std::string& line, unsigned format) {
  return (format & kDtNoPrefix) != 0 ? PrefixedLine{line, {}} : CTextLayout::stripPrefixes(line);
}

// Gives the line's height.
int CDeviceContext::drawTextLine(const std::string& line, const Rect& rect, int top,
                                 unsigned format, const Rect& clip) {
  const PrefixedLine shown = shownLine(line, format);
  const int lineHeight = font_->lineHeight();
  const int width = font_->textWidth(shown.text).value_or(0);
  const int left = lineLeft(rect, width, format);
  if (bkMode_ == BkMode::kOpaque)
    fillDevice(toDevice({left, top, left + width, top + lineHeight}), clip, opaqueArgb(bkColor_));
  const Point at{(left + origin_.x) * scale(), (top + origin_.y) * scale()};
  renderLine(shown.text, at, clip);
  underline(shown, at, clip);
  return lineHeight;
}

// One unit below the baseline, under the character's advance; at, in pixels.
void CDeviceContext::underline(const PrefixedLine& line, Point at, const Rect& clip) {
  if (!line.underlined) return;
  const std::size_t offset = *line.underlined;
  const int start = font_->renderedTextWidth(line.text.substr(0, offset)).value_or(0);
  const int width = font_
                        ->renderedTextWidth(line.text.substr(
                            offset, CTextLayout::characterLength(line.text, offset)))
                        .value_or(0);
  const int y = at.y + font_->renderedAscent() + scale();
  fillDevice({at.x + start, y, at.x + start + width, y + scale()}, clip, opaqueArgb(textColor_));
}

Rect CDeviceContext::measureText(const std::string& text, const Rect& rect, unsigned format) const {
  if (font_ == nullptr) return {rect.left, rect.top, rect.left, rect.top};
  const auto lines = layOut(text, rect, format);
  int widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, font_->textWidth(shownLine(line, format).text).value_or(0));
  const int height = font_->lineHeight() * static_cast<int>(lines.size());
  return {rect.left, rect.top, rect.left + widest, rect.top + height};
}

// Run by run, each on the line's baseline.
void CDeviceContext::renderLine(const std::string& line, Point at, const Rect& clip) {
  if (line.empty()) return;
  const SDL_Color color{redOf(textColor_), greenOf(textColor_), blueOf(textColor_), kOpaqueAlpha};
  const int baseline = TTF_FontAscent(font_->native());
  for (const CFont::TextRun& run : font_->runs(line)) {
    const CFont::Shaping shaping(run);
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height) != 0) return;
    if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), color)) {
      blendGlyphs(*glyphs, {at.x, at.y + baseline - TTF_FontAscent(run.font)}, clip);
      SDL_FreeSurface(glyphs);
    }
    at.x += width;
  }
}

// The rendered line is ARGB8888 whose alpha is the glyph coverage.
void CDeviceContext::blendGlyphs(const SDL_Surface& glyphs, Point at, const Rect& clip) {
  const Argb ink = opaqueArgb(textColor_);
  const Rect area = Rect{at.x, at.y, at.x + glyphs.w, at.y + glyphs.h}.intersect(clip);
  noteDrawn(area);
  const auto* rows = static_cast<const uint8_t*>(glyphs.pixels);
  for (int y = area.top; y < area.bottom; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(rows + (y - at.y) * glyphs.pitch);
    for (int x = area.left; x < area.right; ++x) {
      const int coverage = alphaOf(row[x - at.x]);
      if (coverage == kFullAlpha) {
        surface_->setPixel(x, y, ink);
      } else if (coverage != 0) {
        surface_->setPixel(x, y, over(ink, surface_->pixel(x, y), coverage));
      }
    }
  }
}

}  // namespace pocketeye
