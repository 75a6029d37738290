/*
 * Checks how a static control draws its text and background and what it does with taps, by
 * counting pixels on a headless screen and reading the log of the control fixture. makeStatic
 * creates the label under the fixture's parent and lets the screen settle, so whatever shapes the
 * first painting, such as the parent's colour answer, has to be set before it. Two parameterised
 * suites cover alignment and background, and plain tests cover wrapping, repainting and taps.
 */
#include "controls/static.h"

#include <gtest/gtest.h>

#include "control_test_windows.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using testing::countPixels;

constexpr int kStaticId = 7;
constexpr Rect kStaticRect{10, 10, 210, 40};
constexpr ColorRef kRed = rgb(0xFF, 0, 0);

class StaticTest : public testing::ControlFixture {
 protected:
  void makeStatic(uint32_t style, std::string_view text, const Rect& rect = kStaticRect) {
    ASSERT_TRUE(
        label.create("STATIC", text, WS_CHILD | WS_VISIBLE | style, rect, &parent, kStaticId));
    screen.settle();
  }

  // The first and last columns of the static where text is drawn.
  std::pair<int, int> inkColumns() {
    // Text is black, colour 0, so a column holds ink when its one-pixel-wide strip contains a
    // black pixel. The results are the free columns left and right of the text. Without ink, first
    // stays 210 and last stays 9, which makes both results 200, the full width.
    const CDibSection& pixels = screen.system().screenPixels();
    int first = kStaticRect.right;
    int last = kStaticRect.left - 1;
    for (int x = kStaticRect.left; x < kStaticRect.right; ++x) {
      if (countPixels(pixels, {x, kStaticRect.top, x + 1, kStaticRect.bottom}, 0) == 0) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
    return {first - kStaticRect.left, kStaticRect.right - 1 - last};
  }

  CStatic label;
};

struct AlignmentCase {
  const char* name;
  uint32_t style;
  bool nearLeft;
  bool nearRight;
};

class StaticAlignmentTest : public StaticTest,
                            public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(StaticAlignmentTest, PutsTheTextWhereTheStyleSays) {
  makeStatic(GetParam().style, "WWW");
  const auto [left, right] = inkColumns();
  ASSERT_LT(left, kStaticRect.width()) << "no text drawn";
  // Near means fewer than 5 free columns; centred text is near neither edge, and its two margins
  // may differ by up to 3.
  EXPECT_EQ(left < 5, GetParam().nearLeft);
  EXPECT_EQ(right < 5, GetParam().nearRight);
  if (!GetParam().nearLeft && !GetParam().nearRight) {
    EXPECT_NEAR(left, right, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, StaticAlignmentTest,
                         ::testing::Values(AlignmentCase{"Left", SS_LEFT, true, false},
                                           AlignmentCase{"Centre", SS_CENTER, false, false},
                                           AlignmentCase{"Right", SS_RIGHT, false, true}),
                         [](const ::testing::TestParamInfo<AlignmentCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST_F(StaticTest, BreaksLongTextIntoLines) {
  // The text gets 60 pixels of width. Ink both above y 30 and below y 45 shows that it takes more
  // than one line.
  makeStatic(SS_LEFT, "one two three four five six seven", {10, 10, 70, 200});
  const CDibSection& pixels = screen.system().screenPixels();
  EXPECT_GT(countPixels(pixels, {10, 10, 70, 30}, 0), 0);
  EXPECT_GT(countPixels(pixels, {10, 45, 70, 200}, 0), 0) << "the text should go on below";
  EXPECT_EQ(countPixels(pixels, {70, 10, 240, 200}, 0), 0) << "nothing past the right edge";
}

struct ColourCase {
  const char* name;
  // No value means the parent gives no answer at all, which differs from an answer that holds a
  // null brush.
  std::optional<CtlColorAnswer> answer;
  ColorRef background;
};

class StaticColourTest : public StaticTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(StaticColourTest, TakesTheBackgroundFromTheParentsAnswer) {
  parent.colors = GetParam().answer;
  // With empty text each of the 200 * 30 = 6000 pixels has to show the background colour.
  makeStatic(SS_LEFT, "");
  const CDibSection& pixels = screen.system().screenPixels();
  EXPECT_EQ(countPixels(pixels, kStaticRect, GetParam().background),
            kStaticRect.width() * kStaticRect.height());
}

INSTANTIATE_TEST_SUITE_P(Answers, StaticColourTest,
                         ::testing::Values(ColourCase{"NoAnswerIsWhite", std::nullopt, kWhite},
                                           ColourCase{"Brush", CtlColorAnswer{kRed}, kRed},
                                           ColourCase{"NullBrushShowsTheParent", CtlColorAnswer{},
                                                      rgb(0x20, 0xA0, 0x20)}),
                         [](const ::testing::TestParamInfo<ColourCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST_F(StaticTest, NewTextOnATransparentStaticLeavesNoTraceOfTheOld) {
  parent.colors = CtlColorAnswer{};
  makeStatic(SS_LEFT, "WWWW");
  // Without ink at this point the final count would pass even if nothing had ever been drawn.
  ASSERT_GT(countPixels(screen.system().screenPixels(), kStaticRect, 0), 0);
  label.setWindowText("");
  screen.settle();
  // The static paints no background of its own here, so the old letters go only if the parent's
  // fill is drawn again beneath it.
  EXPECT_EQ(countPixels(screen.system().screenPixels(), kStaticRect, parent.fill),
            kStaticRect.width() * kStaticRect.height());
}

TEST_F(StaticTest, NotifyStyleTellsTheParentOfATap) {
  makeStatic(SS_LEFT | SS_NOTIFY, "Tap");
  screen.tap({20, 20});
  // The logged numbers are the control's id, 7, and the notification code, 0.
  EXPECT_EQ(log, (std::vector<std::string>{"notify:7:0"}));
}

TEST_F(StaticTest, WithoutNotifyATapGoesThroughToTheParent) {
  makeStatic(SS_LEFT, "Tap");
  screen.tap({25, 30});
  // The parent logs the tapped point in its own coordinates; measured from the static's corner it
  // would be 15,20.
  EXPECT_EQ(log, (std::vector<std::string>{"parent:down@25,30"}));
}

}  // namespace
}  // namespace pocketeye
