/*
 * Lays out a scroll bar and, from that one layout, paints it, names the part under a point and
 * turns a thumb drag into a position. scrollBarParts is the common source: it cuts the bar into
 * two buttons and a track and asks thumbSpan for the thumb, so what is drawn and what is hit
 * agree. An empty thumb stands for a bar that cannot scroll, and the other functions branch on it.
 * Horizontal and vertical bars share the arithmetic, because along, lengthOf, thicknessOf and span
 * choose the axis. Nothing is kept between calls.
 */
#include "windowing/scroll_bar_painter.h"

#include <algorithm>
#include <cstdint>

#include "gfx/device_context.h"
#include "windowing/window_messages.h"

namespace pocketeye {
namespace {

constexpr ColorRef kBlack = rgb(0, 0, 0);
constexpr ColorRef kTrackColor = rgb(0xE6, 0xE6, 0xE6);
constexpr ColorRef kThumbColor = rgb(0xC0, 0xC0, 0xC0);
constexpr ColorRef kButtonColor = kWhite;
constexpr ColorRef kDisabledGlyph = rgb(0x99, 0x99, 0x99);
// A thumb never gets thinner than this share of the bar's thickness, so it stays tappable.
constexpr int kMinThumbPercentOfThickness = 50;

// The bar along its length: the coordinate that grows along the bar and its extent.
int along(Point point, bool vertical) {
  return vertical ? point.y : point.x;
}

int lengthOf(const Rect& bar, bool vertical) {
  return vertical ? bar.height() : bar.width();
}

int thicknessOf(const Rect& bar, bool vertical) {
  return vertical ? bar.width() : bar.height();
}

// A part of the bar from start to end along it, across its whole thickness.
Rect span(const Rect& bar, bool vertical, int start, int end) {
  return vertical ? Rect{bar.left, start, bar.right, end} : Rect{start, bar.top, end, bar.bottom};
}

// Both ends count, so 0 to 99 is 100 values. Widening first keeps a range over the whole of int
// from overflowing.
int64_t rangeOf(const ScrollInfo& info) {
  return static_cast<int64_t>(info.maximum) - info.minimum + 1;
}

// A page of 0 counts as 1 here, as in scrollBarMaxPosition. A true result means that range is
// positive and exceeds the page, which thumbSpan relies on when it divides by it.
bool scrollable(const ScrollInfo& info) {
  return rangeOf(info) > static_cast<int64_t>(std::max(info.page, 1U));
}

// In pixels along the bar, with start counted from the track's beginning; scrollBarParts adds the
// bar's own start and the button.
struct ThumbSpan {
  int start = 0;
  int length = 0;
};

// The thumb's length and offset within a track of trackLength pixels.
ThumbSpan thumbSpan(const ScrollInfo& info, int trackLength, int thickness) {
  const int64_t range = rangeOf(info);
  const int minimum = std::max(1, thickness * kMinThumbPercentOfThickness / 100);
  // Range 0 to 99, page 10 and a track of 100 pixels give a thumb of 10. Without a page there is
  // no proportion to show, so the thumb is square.
  int length = info.page == 0
                   ? thickness
                   : static_cast<int>(static_cast<int64_t>(trackLength) * info.page / range);
  // The lower bound gives way to a track shorter than the minimum, since std::clamp needs its
  // bounds in order.
  length = std::clamp(length, std::min(minimum, trackLength), trackLength);
  const int64_t travel = trackLength - length;
  const int64_t steps = scrollBarMaxPosition(info) - static_cast<int64_t>(info.minimum);
  const int64_t offset =
      std::clamp(static_cast<int64_t>(info.position) - info.minimum, int64_t{0}, steps);
  // Adding half of steps rounds to the nearest pixel. With travel 90, steps 45 and offset 20 the
  // thumb starts at 40.
  const int64_t start = steps == 0 ? 0 : (travel * offset + steps / 2) / steps;
  return {static_cast<int>(start), length};
}

void drawButton(CDeviceContext& dc, const Rect& box, ArrowDirection direction, bool enabled) {
  dc.selectPen({kBlack, 1});
  dc.selectBrush(kButtonColor);
  dc.rectangle(box);
  drawArrowGlyph(dc, box, direction, enabled ? kBlack : kDisabledGlyph);
}

}  // namespace

int scrollBarMaxPosition(const ScrollInfo& info) {
  const int64_t highest = static_cast<int64_t>(info.maximum) - std::max(info.page, 1U) + 1;
  // A page larger than the range would put the highest position below the minimum. Raising it
  // before the cast also keeps the value within int.
  return static_cast<int>(std::max<int64_t>(highest, info.minimum));
}

ScrollBarParts scrollBarParts(const Rect& bar, const ScrollInfo& info, bool vertical) {
  const int length = lengthOf(bar, vertical);
  const int start = along({bar.left, bar.top}, vertical);
  // Arrow buttons are square; a bar too short for both shares its length between them.
  const int button = std::min(thicknessOf(bar, vertical), length / 2);
  ScrollBarParts parts;
  parts.lineUp = span(bar, vertical, start, start + button);
  parts.lineDown = span(bar, vertical, start + length - button, start + length);
  parts.track = span(bar, vertical, start + button, start + length - button);
  const int trackLength = length - 2 * button;
  // When the buttons use up the whole length, no thumb is made even if the range could scroll.
  if (scrollable(info) && trackLength > 0) {
    const ThumbSpan thumb = thumbSpan(info, trackLength, thicknessOf(bar, vertical));
    const int thumbStart = start + button + thumb.start;
    parts.thumb = span(bar, vertical, thumbStart, thumbStart + thumb.length);
  }
  return parts;
}

void drawScrollBar(CDeviceContext& dc, const Rect& bar, const ScrollInfo& info, bool vertical) {
  if (bar.empty()) return;
  const ScrollBarParts parts = scrollBarParts(bar, info, vertical);
  dc.fillRect(parts.track, kTrackColor);
  const bool enabled = !parts.thumb.empty();
  drawButton(dc, parts.lineUp, vertical ? ArrowDirection::kUp : ArrowDirection::kLeft, enabled);
  drawButton(dc, parts.lineDown, vertical ? ArrowDirection::kDown : ArrowDirection::kRight,
             enabled);
  if (enabled) {
    dc.selectPen({kBlack, 1});
    dc.selectBrush(kThumbColor);
    dc.rectangle(parts.thumb);
  }
}

std::optional<int> scrollBarCodeAt(const Rect& bar, const ScrollInfo& info, bool vertical,
                                   Point point) {
  if (!bar.contains(point.x, point.y)) return std::nullopt;
  const ScrollBarParts parts = scrollBarParts(bar, info, vertical);
  if (parts.lineUp.contains(point.x, point.y)) return SB_LINEUP;
  if (parts.lineDown.contains(point.x, point.y)) return SB_LINEDOWN;
  // The arrows have answered by now, so they give their codes even without a thumb; the track has
  // nothing to page towards.
  if (parts.thumb.empty()) return std::nullopt;
  if (parts.thumb.contains(point.x, point.y)) return SB_THUMBTRACK;
  const int at = along(point, vertical);
  return at < along({parts.thumb.left, parts.thumb.top}, vertical) ? SB_PAGEUP : SB_PAGEDOWN;
}

int scrollBarTrackPosition(const Rect& bar, const ScrollInfo& info, bool vertical, Point grab,
                           int positionAtGrab, Point point) {
  const ScrollBarParts parts = scrollBarParts(bar, info, vertical);
  const int highest = scrollBarMaxPosition(info);
  const int travel = lengthOf(parts.track, vertical) - lengthOf(parts.thumb, vertical);
  // A thumb that fills its track cannot move, and the division below needs a positive travel.
  if (parts.thumb.empty() || travel <= 0) return std::clamp(positionAtGrab, info.minimum, highest);
  const int64_t steps = static_cast<int64_t>(highest) - info.minimum;
  const int64_t moved = along(point, vertical) - along(grab, vertical);
  // Measured from the grab point rather than the last move, so rounding does not add up and
  // returning there restores positionAtGrab. With 90 steps over 45 pixels, a move of 10 pixels
  // gives 20.
  const int64_t delta = moved * steps / travel;
  return static_cast<int>(std::clamp<int64_t>(positionAtGrab + delta, info.minimum, highest));
}

void drawArrowGlyph(CDeviceContext& dc, const Rect& box, ArrowDirection direction, ColorRef color) {
  const bool pointsVertically =
      direction == ArrowDirection::kUp || direction == ArrowDirection::kDown;
  // The triangle's height is a third of the box's smaller side, its base twice that.
  const int height = std::max(1, std::min(box.width(), box.height()) / 3);
  const int centreX = box.left + box.width() / 2;
  const int centreY = box.top + box.height() / 2;
  for (int row = 0; row < height; ++row) {
    // row 0 is the tip, each row further widens by one pixel on both sides.
    const bool tipFirst = direction == ArrowDirection::kUp || direction == ArrowDirection::kLeft;
    // For down and right the rows are laid in reverse, which puts the tip at the far end.
    const int offset = tipFirst ? row : height - 1 - row;
    const int position = (pointsVertically ? centreY : centreX) - height / 2 + offset;
    const int halfWidth = row;
    if (pointsVertically) {
      // The extra pixel on the left makes each row an odd width, 2 * row + 1, so the tip is one
      // pixel wide.
      dc.fillRect({centreX - halfWidth - 1, position, centreX + halfWidth, position + 1}, color);
    } else {
      dc.fillRect({position, centreY - halfWidth - 1, position + 1, centreY + halfWidth}, color);
    }
  }
}

}  // namespace pocketeye
