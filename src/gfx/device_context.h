#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/damage_region.h"
#include "gfx/dib_section.h"
#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"
#include "gfx/font.h"
#include "gfx/text_layout.h"

struct SDL_Surface;

namespace pocketeye {

enum class BkMode { kTransparent = 1, kOpaque = 2 };

struct Pen {
  ColorRef color = 0;
  int width = 1;  // less than 1 draws 1 pixel wide, as GDI's cosmetic pen
};

// AlphaBlend's BLENDFUNCTION with the source-over operation.
struct BlendFunction {
  uint8_t constantAlpha = kOpaqueAlpha;
  bool sourceAlpha =
      false;  // AC_SRC_ALPHA; the source's alpha is straight, scaled by constantAlpha
};

// DrawText's format flags, with GDI's values.
inline constexpr unsigned kDtLeft = 0x0;
inline constexpr unsigned kDtTop = 0x0;
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtBottom = 0x8;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtNoClip = 0x100;
inline constexpr unsigned kDtNoPrefix = 0x800;
// With kDtWordBreak: a word wider than the line is broken too, as a multi-line edit does.
inline constexpr unsigned kDtEditControl = 0x2000;

// A GDI device context drawing in software onto the DIB section selected into it (a memory
// context; a context over a surface is one with that surface selected). Coordinates are logical:
// the viewport origin is added to reach the surface's place, in its drawing units, which its
// scale turns into pixels (pens, fonts and pictures grow with it, so that a surface of scale 2
// shows the same drawing at twice the resolution). The clip rectangle is in the surface's drawing
// units. GDI-drawn pixels (fills, lines, text) on a 32-bit surface are opaque.
class CDeviceContext {
 public:
  explicit CDeviceContext(CDibSection* surface = nullptr) : surface_(surface) {}

  // Gives the surface it replaces.
  CDibSection* selectBitmap(CDibSection* surface);
  CDibSection* bitmap() const { return surface_; }

  Point setViewportOrigin(Point origin);
  Point viewportOrigin() const { return origin_; }
  // Nothing clips only to the surface.
  void setClipRect(std::optional<Rect> clip) { clip_ = clip; }
  // The part of the surface that may change, in its drawing units.
  Rect deviceClip() const;
  // The surface's pixels to a drawing unit; 1 without a surface.
  int scale() const;
  // From now on every surface area drawn on is added to the region (in surface pixels, never
  // less than what changed), until nothing is given; the region must outlive the recording.
  void recordDrawing(CDamageRegion* drawn) { drawn_ = drawn; }

  // SRCCOPY of dest's size from the source's sourceOrigin; false when either has no surface.
  bool bitBlt(const Rect& dest, const CDeviceContext& source, Point sourceOrigin);
  // SRCCOPY with nearest-neighbour stretching (COLORONCOLOR); false for empty or mirrored sizes.
  bool stretchBlt(const Rect& dest, const CDeviceContext& source, const Rect& sourceRect);
  bool alphaBlend(const Rect& dest, const CDeviceContext& source, const Rect& sourceRect,
                  BlendFunction blend);

  void fillRect(const Rect& rect, ColorRef color);

  Pen selectPen(Pen pen);
  // Nothing is the null brush: rectangles draw only their outline.
  std::optional<ColorRef> selectBrush(std::optional<ColorRef> brush);
  Point moveTo(Point point);
  // Draws from the current position up to, not including, the point, which becomes current.
  void lineTo(Point point);
  // Outline with the pen along left, top, right - 1 and bottom - 1; inside with the brush.
  void rectangle(const Rect& rect);

  BkMode setBkMode(BkMode mode);
  ColorRef setBkColor(ColorRef color);
  ColorRef bkColor() const { return bkColor_; }
  ColorRef setTextColor(ColorRef color);
  // Gives the font it replaces; the font must outlive its selection.
  const CFont* selectFont(const CFont* font);
  // UTF-8 text; gives the height of the drawn text (for a single line aligned to the middle or the
  // bottom, the distance from the rectangle's top to the text's bottom), 0 without a font or
  // surface.
  int drawText(const std::string& text, const Rect& rect, unsigned format);
  // DT_CALCRECT: the rectangle's left and top with the widest line's width and the lines' height.
  Rect measureText(const std::string& text, const Rect& rect, unsigned format) const;
  // Width and height of one line of UTF-8 text; zero without a font.
  Size textExtent(const std::string& text) const;

 private:
  // A rectangle in logical coordinates as the surface's pixels.
  Rect toDevice(const Rect& rect) const;
  // The pixels that may change.
  Rect pixelClip() const;
  template <typename Combine>
  bool transfer(const Rect& dest, const CDeviceContext& source, const Rect& sourceRect,
                Combine combine);
  template <typename Combine>
  void sample(const Rect& deviceDest, const CDibSection& source, const Rect& from, Combine combine);
  void copyRows(const Rect& dest, const CDibSection& source, Point sourceOrigin);
  void fillDevice(const Rect& deviceRect, const Rect& clip, Argb color);
  void fillArea(const Rect& area, Argb color);
  Rect stampArea(Point onSurface) const;
  void noteDrawn(const Rect& deviceArea);
  static int textTop(const Rect& rect, int height, unsigned format);
  static PrefixedLine shownLine(const std::string& line, unsigned format);
  static int lineLeft(const Rect& rect, int width, unsigned format);
  std::vector<std::string> layOut(const std::string& text, const Rect& rect, unsigned format) const;
  int drawTextLine(const std::string& line, const Rect& rect, int top, unsigned format,
                   const Rect& clip);
  void underline(const PrefixedLine& line, Point at, const Rect& clip);
  void renderLine(const std::string& line, Point at, const Rect& clip);
  void blendGlyphs(const SDL_Surface& glyphs, Point at, const Rect& clip);

  CDibSection* surface_ = nullptr;
  Point origin_;
  std::optional<Rect> clip_;
  Pen pen_;
  std::optional<ColorRef> brush_ = kWhite;
  Point position_;
  BkMode bkMode_ = BkMode::kOpaque;
  ColorRef bkColor_ = kWhite;
  ColorRef textColor_ = 0;
  const CFont* font_ = nullptr;
  CDamageRegion* drawn_ = nullptr;
};

}  // namespace pocketeye
