#include "windowing/scroll_bar_painter.h"

#include <gtest/gtest.h>

#include <optional>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "windowing/window_messages.h"

namespace pocketeye {
namespace {

// A vertical bar 16 wide and 116 tall: arrows 0..16 and 100..116, track 16..100 (84 pixels).
// Range 0..99 with a page of 25 gives a 21-pixel thumb travelling 63 pixels over 75 positions.
constexpr Rect kVerticalBar{0, 0, 16, 116};
constexpr ScrollInfo kQuarterPage{0, 99, 25, 0, 0};

struct HitCase {
  const char* name;
  int position;
  Point point;
  std::optional<int> code;
};

class ScrollBarHitTest : public testing::TestWithParam<HitCase> {};

TEST_P(ScrollBarHitTest, GivesTheCodeOfThePartUnderThePoint) {
  const HitCase& hit = GetParam();
  ScrollInfo info = kQuarterPage;
  info.position = hit.position;
  EXPECT_EQ(scrollBarCodeAt(kVerticalBar, info, true, hit.point), hit.code);
}

INSTANTIATE_TEST_SUITE_P(
    VerticalBar, ScrollBarHitTest,
    testing::Values(HitCase{"UpArrow", 0, {8, 3}, SB_LINEUP},
                    HitCase{"DownArrow", 0, {8, 110}, SB_LINEDOWN},
                    HitCase{"ThumbAtTop", 0, {8, 20}, SB_THUMBTRACK},
                    HitCase{"TrackBelowThumb", 0, {8, 60}, SB_PAGEDOWN},
                    // Position 75 is the last one: the thumb sits on the track's bottom.
                    HitCase{"ThumbAtBottom", 75, {8, 90}, SB_THUMBTRACK},
                    HitCase{"TrackAboveThumb", 75, {8, 40}, SB_PAGEUP},
                    HitCase{"LeftOfBar", 0, {-1, 60}, std::nullopt},
                    HitCase{"BelowBar", 0, {8, 116}, std::nullopt}),
    [](const testing::TestParamInfo<HitCase>& hitCase) { return hitCase.param.name; });

TEST(ScrollBarPartsTest, ThumbMovesAlongTheTrackWithThePosition) {
  ScrollInfo info = kQuarterPage;
  const ScrollBarParts top = scrollBarParts(kVerticalBar, info, true);
  EXPECT_EQ(top.thumb, (Rect{0, 16, 16, 37}));
  info.position = 75;
  const ScrollBarParts bottom = scrollBarParts(kVerticalBar, info, true);
  EXPECT_EQ(bottom.thumb, (Rect{0, 79, 16, 100}));
  // Past the last position the thumb stays at the end of the track.
  info.position = 99;
  EXPECT_EQ(scrollBarParts(kVerticalBar, info, true).thumb, bottom.thumb);
}

TEST(ScrollBarPartsTest, HorizontalBarLaysOutAlongItsWidth) {
  const Rect bar{10, 200, 126, 216};
  const ScrollBarParts parts = scrollBarParts(bar, kQuarterPage, false);
  EXPECT_EQ(parts.lineUp, (Rect{10, 200, 26, 216}));
  EXPECT_EQ(parts.lineDown, (Rect{110, 200, 126, 216}));
  EXPECT_EQ(parts.thumb, (Rect{26, 200, 47, 216}));
  EXPECT_EQ(scrollBarCodeAt(bar, kQuarterPage, false, {100, 205}), SB_PAGEDOWN);
  EXPECT_EQ(scrollBarCodeAt(bar, kQuarterPage, false, {12, 205}), SB_LINELEFT);
}

TEST(ScrollBarPartsTest, RangeWithinThePageHasNoThumbAndTheTrackAsksNothing) {
  const ScrollInfo fits{0, 19, 20, 0, 0};
  EXPECT_TRUE(scrollBarParts(kVerticalBar, fits, true).thumb.empty());
  EXPECT_EQ(scrollBarCodeAt(kVerticalBar, fits, true, {8, 50}), std::nullopt);
  EXPECT_EQ(scrollBarCodeAt(kVerticalBar, fits, true, {8, 2}), SB_LINEUP);
}

TEST(ScrollBarMaxPositionTest, LeavesThePageAtTheEndOfTheRange) {
  EXPECT_EQ(scrollBarMaxPosition(kQuarterPage), 75);
  EXPECT_EQ(scrollBarMaxPosition({0, 99, 0, 0, 0}), 99);
  EXPECT_EQ(scrollBarMaxPosition({10, 20, 50, 0, 0}), 10);
  // The dialog bases use a negative minimum when controls lie left of or above the origin.
  EXPECT_EQ(scrollBarMaxPosition({-30, 300, 100, 0, 0}), 201);
}

TEST(ScrollBarTrackTest, DraggingTheThumbMapsPixelsToPositionsWithinTheRange) {
  const Point grab{8, 20};
  EXPECT_EQ(scrollBarTrackPosition(kVerticalBar, kQuarterPage, true, grab, 0, {8, 20}), 0);
  // 63 pixels of travel carry 75 positions.
  EXPECT_EQ(scrollBarTrackPosition(kVerticalBar, kQuarterPage, true, grab, 0, {8, 20 + 21}), 25);
  EXPECT_EQ(scrollBarTrackPosition(kVerticalBar, kQuarterPage, true, grab, 0, {8, 20 + 63}), 75);
  EXPECT_EQ(scrollBarTrackPosition(kVerticalBar, kQuarterPage, true, grab, 0, {8, 400}), 75);
  EXPECT_EQ(scrollBarTrackPosition(kVerticalBar, kQuarterPage, true, grab, 30, {8, -300}), 0);
}

TEST(ScrollBarDrawingTest, PaintsArrowsTrackAndThumbInsideTheBarOnly) {
  auto surface = CDibSection::create(20, 120, CDibSection::Format::kArgb32);
  ASSERT_TRUE(surface);
  CDeviceContext dc(surface.get());
  dc.fillRect(surface->bounds(), rgb(0xFF, 0, 0));
  const Rect bar{2, 2, 18, 118};
  drawScrollBar(dc, bar, kQuarterPage, true);
  constexpr Argb kRed = argb(0xFF, 0xFF, 0, 0);
  EXPECT_EQ(surface->pixel(1, 60), kRed);
  EXPECT_EQ(surface->pixel(18, 60), kRed);
  // Border of the up arrow, its glyph in the middle, the thumb's fill, then the bare track.
  EXPECT_EQ(surface->pixel(2, 2), argb(0xFF, 0, 0, 0));
  EXPECT_EQ(surface->pixel(10, 10), argb(0xFF, 0, 0, 0));
  EXPECT_EQ(surface->pixel(4, 4), argb(0xFF, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(surface->pixel(10, 28), argb(0xFF, 0xC0, 0xC0, 0xC0));
  EXPECT_EQ(surface->pixel(10, 70), argb(0xFF, 0xE6, 0xE6, 0xE6));
}

}  // namespace
}  // namespace pocketeye
