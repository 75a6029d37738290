/*
 * Checks how the drawing scale is chosen: from the desktop's hints, from the X resource text that
 * supplies one of them, and from the size of the screen. The hints are asked in a fixed order, and
 * one that is absent or unusable passes the choice on to the next.
 */
#include "windowing/display_scale.h"

#include <gtest/gtest.h>

namespace pocketeye {
namespace {

// One row of the table; name becomes part of the test's name, so it must be unique and hold
// letters and digits without spaces.
struct HintCase {
  const char* name;
  DisplayHints hints;
  int scale;
};

class DisplayScaleTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(DisplayScaleTest, TheFirstHintThatSaysSomethingGivesTheScale) {
  EXPECT_EQ(uiScaleFromHints(GetParam().hints), GetParam().scale);
}

// Dots per inch are divided by 96 and rounded, with an exact half going down: 168 gives 1.75 and
// so 2, 144 gives 1.5 and so 1. The result is then held between 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Hints, DisplayScaleTest,
    ::testing::Values(
        HintCase{"Nothing", {}, 1}, HintCase{"GdkScaleFirst", {"2", 96.0, 96.0}, 2},
        HintCase{"AGdkScaleOutOfRangeIsPassedBy", {"4", 288.0, 96.0}, 3},
        HintCase{"AGdkScaleThatIsNoNumberIsPassedBy", {"two", std::nullopt, 192.0}, 2},
        HintCase{"XftBeforeTheDisplay", {std::nullopt, 96.0, 192.0}, 1},
        HintCase{"TheDisplayLast", {std::nullopt, std::nullopt, 192.0}, 2},
        HintCase{"ALittleShortOfTwiceIsTwice", {std::nullopt, 168.0, std::nullopt}, 2},
        HintCase{"HalfWayIsStillOne", {std::nullopt, 144.0, std::nullopt}, 1},
        HintCase{"NeverAboveThree", {std::nullopt, 600.0, std::nullopt}, 3},
        HintCase{"NeverBelowOne", {std::nullopt, 20.0, std::nullopt}, 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(XftDotsPerInchTest, ReadsTheResourceAmongOthers) {
  EXPECT_EQ(xftDotsPerInch("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192.0);
  EXPECT_EQ(xftDotsPerInch("Xft.dpi: 120.5"), 120.5);
  EXPECT_FALSE(xftDotsPerInch("Xft.antialias:\t1\n"));
  EXPECT_FALSE(xftDotsPerInch("Xft.dpi:\tlarge\n"));
  EXPECT_FALSE(xftDotsPerInch("Xft.dpi:\t-96\n"));
  EXPECT_FALSE(xftDotsPerInch("*Xft.dpi:\t192\n")) << "another resource's name";
}

TEST(PixelScaleTest, ScreensOf320OrLessOnBothSidesAreDrawnAtTwiceTheScale) {
  // Both sides have to be 320 or less: 320 x 480 keeps its scale.
  EXPECT_EQ(pixelScaleFor({240, 320}, 1), 2);
  EXPECT_EQ(pixelScaleFor({320, 240}, 2), 4);
  EXPECT_EQ(pixelScaleFor({480, 640}, 1), 1);
  EXPECT_EQ(pixelScaleFor({320, 480}, 3), 3);
}

}  // namespace
}  // namespace pocketeye
