/*
 * Paints a framed red square and the elapsed time into a picture's upper right corner. The layout
 * runs from the right edge inwards: the text is measured first, and the square goes to its left.
 * The font is opened by the first draw that has something to paint on and kept for later ones.
 */
#include "pages/recording_mark.h"

#include <array>
#include <cstdio>

#include "base/mutex_lock.h"
#include "gfx/device_context.h"

namespace pocketeye {

namespace {

constexpr unsigned kTextFormat = kDtLeft | kDtTop | kDtNoPrefix | kDtNoClip | kDtSingleLine;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;

}  // namespace

std::string CRecordingMark::elapsedText(int64_t seconds) {
  char text[32];
  // Minutes are not padded here: 7 seconds give "0:07", 754 give "12:34". From an hour on they
  // are, as in 3723 giving "1:02:03".
  if (seconds < kSecondsPerHour) {
    std::snprintf(text, sizeof(text), "%lld:%02lld",
                  static_cast<long long>(seconds / kSecondsPerMinute),
                  static_cast<long long>(seconds % kSecondsPerMinute));
  } else {
    std::snprintf(text, sizeof(text), "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / kSecondsPerHour),
                  static_cast<long long>(seconds % kSecondsPerHour / kSecondsPerMinute),
                  static_cast<long long>(seconds % kSecondsPerMinute));
  }
  return text;
}

void CRecordingMark::draw(CDeviceContext& dc, const Rect& picture, int64_t elapsedSeconds) {
  if (dc.bitmap() == nullptr || picture.empty()) return;
  MutexLock lock(mutex_);
  if (!opened_) {
    // Set before the outcome is known, so a font that fails to open is not tried again at every
    // paint.
    opened_ = true;
    font_ = fonts_.open({kFace, kPointSize, true, false});
  }
  const std::string text = elapsedText(elapsedSeconds);
  const CFont* previous = font_ ? dc.selectFont(&*font_) : nullptr;
  // Without a font the text has no width, and the square alone sits at the inset.
  const Size size = font_ ? dc.textExtent(text) : Size{0, kDotSide};
  const int right = picture.right - kInset;
  const int top = picture.top + kInset;
  const int textLeft = right - size.cx;
  const int dotLeft = textLeft - (size.cx > 0 ? kGap : 0) - kDotSide;
  // Centres the square on the text's height: a text 13 high puts it 2 below top.
  const int dotTop = top + (size.cy - kDotSide) / 2;
  dc.setClipRect(picture.intersect(dc.bitmap()->logicalBounds()));
  // Framed in the outline's colour, so that the mark shows on a red picture too.
  const Rect dot{dotLeft, dotTop, dotLeft + kDotSide, dotTop + kDotSide};
  dc.fillRect({dot.left - kFrame, dot.top - kFrame, dot.right + kFrame, dot.bottom + kFrame},
              kOutline);
  dc.fillRect(dot, kRed);
  if (font_) {
    dc.setBkMode(BkMode::kTransparent);
    // An outline keeps the time readable on a white picture as on a black one.
    dc.setTextColor(kOutline);
    constexpr std::array<Point, 4> kOutlineSteps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    // The outline is the same text drawn one pixel off to each side; the light text must come last
    // to lie on top.
    for (const Point step : kOutlineSteps) {
      dc.drawText(text, {textLeft + step.x, top + step.y, right + step.x, top + size.cy + step.y},
                  kTextFormat);
    }
    dc.setTextColor(kTextColour);
    dc.drawText(text, {textLeft, top, right, top + size.cy}, kTextFormat);
    dc.selectFont(previous);
  }
  dc.setClipRect(std::nullopt);
}

}  // namespace pocketeye
