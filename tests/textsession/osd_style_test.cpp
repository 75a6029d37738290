#include "textsession/osd_style.h"

#include <gtest/gtest.h>

#include <string>

namespace pocketeye {
namespace {

class OsdStyleTest : public ::testing::Test {
 protected:
  CFontService fonts;
  COsdStyle style{fonts};
};

TEST_F(OsdStyleTest, StartsAsBoldNinePointTahomaWithItsFixedFonts) {
  EXPECT_EQ(style.settings(), OsdStyleSettings{});
  EXPECT_EQ(style.settings().textColour, 0x0080FFFFu);
  EXPECT_EQ(style.settings().backgroundColour, 0x00FF0000u);
  ASSERT_NE(style.mainFont(), nullptr);
  EXPECT_EQ(style.mainFont()->request(), (FontRequest{"Tahoma", 9, true, false}));
  EXPECT_EQ(style.mainFont()->pixelHeight(), 12);
  const int fixedPixels[] = {11, 16, 24};  // 8, 12 and 18 points at 96 dots per inch
  for (std::size_t i = 0; i < COsdStyle::kFixedFontPoints.size(); ++i) {
    ASSERT_NE(style.fixedFont(i), nullptr) << i;
    EXPECT_EQ(style.fixedFont(i)->request(),
              (FontRequest{"Tahoma", COsdStyle::kFixedFontPoints[i], true, false}));
    EXPECT_EQ(style.fixedFont(i)->pixelHeight(), fixedPixels[i]);
  }
  EXPECT_EQ(style.fixedFont(3), nullptr);
}

TEST_F(OsdStyleTest, AcceptsNamesAndSizesOnlyWithinTheirRanges) {
  const std::string eAcute = "\xC3\xA9";  // one byte in the device code page, two in UTF-8
  std::string manyAcutes;
  for (int i = 0; i < 64; ++i)
    manyAcutes += eAcute;
  struct Case {
    std::string name;
    int32_t size;
    bool accepted;
  };
  const Case cases[] = {
      {"Tahoma", 1, true},
      {"Tahoma", 128, true},
      {"Tahoma", 0, false},
      {"Tahoma", 129, false},
      {"Tahoma", -9, false},
      {"", 9, false},
      {std::string(127, 'A'), 9, true},
      {std::string(128, 'A'), 9, false},
      {manyAcutes, 9, true},
      {manyAcutes + manyAcutes, 9, false},
  };
  for (const Case& c : cases) {
    COsdStyle fresh(fonts);
    const CFont* before = fresh.mainFont();
    bool changed = false;
    EXPECT_EQ(fresh.applyFont(c.name, c.size, 0, 1, 0, 0, &changed), c.accepted)
        << c.name.size() << " bytes, " << c.size << " pt";
    EXPECT_TRUE(changed);
    if (c.accepted) {
      EXPECT_EQ(fresh.settings().fontName, c.name);
      EXPECT_EQ(fresh.settings().size, c.size);
      ASSERT_NE(fresh.mainFont(), nullptr);
      EXPECT_EQ(fresh.mainFont()->request(), (FontRequest{c.name, c.size, false, true}));
    } else {
      EXPECT_EQ(fresh.settings(), OsdStyleSettings{}) << "a refused font changes nothing";
      EXPECT_EQ(fresh.mainFont(), before) << "the old fonts stay";
    }
  }
}

TEST_F(OsdStyleTest, SameValuesReportNoChangeAndKeepTheFonts) {
  const CFont* font = style.mainFont();
  bool changed = true;
  EXPECT_TRUE(style.applyFont("Tahoma", 9, 1, 0, 1, 0, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(style.mainFont(), font);

  // Each stored value takes part in the change test, the reserved flag too.
  struct Case {
    int32_t size, bold, italic, edge, reserved;
  };
  const Case cases[] = {
      {10, 1, 0, 1, 0}, {9, 0, 0, 1, 0}, {9, 1, 1, 1, 0}, {9, 1, 0, 0, 0}, {9, 1, 0, 1, 1}};
  for (const Case& c : cases) {
    COsdStyle fresh(fonts);
    EXPECT_TRUE(fresh.applyFont("Tahoma", c.size, c.bold, c.italic, c.edge, c.reserved, &changed));
    EXPECT_TRUE(changed);
  }
}

TEST_F(OsdStyleTest, SizeChangeRemakesEveryFontWithTheNewWeight) {
  ASSERT_TRUE(style.applyFont("Tahoma", 18, 0, 0, 1, 0));
  ASSERT_NE(style.mainFont(), nullptr);
  EXPECT_EQ(style.mainFont()->pixelHeight(), 24);
  EXPECT_FALSE(style.mainFont()->request().bold);
  EXPECT_FALSE(style.fixedFont(0)->request().bold);
}

TEST(OsdStyleFailureTest, AMainFontThatCannotBeMadeIsTriedAgain) {
  // At this resolution 100 points is past the largest pixel height a font may have.
  const CFontService hugeScreen(3000);
  COsdStyle style(hugeScreen);
  ASSERT_NE(style.mainFont(), nullptr);
  EXPECT_FALSE(style.applyFont("Tahoma", 100, 1, 0, 1, 0));
  EXPECT_EQ(style.mainFont(), nullptr);
  EXPECT_EQ(style.settings().size, 100) << "the values were valid and are kept";

  bool changed = true;
  EXPECT_FALSE(style.applyFont("Tahoma", 100, 1, 0, 1, 0, &changed));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(style.applyFont("Tahoma", 9, 1, 0, 1, 0));
  EXPECT_NE(style.mainFont(), nullptr);
}

TEST_F(OsdStyleTest, OpacityIsClampedAndColoursAreKeptAsGiven) {
  const std::pair<int32_t, int32_t> opacities[] = {
      {300, 255}, {-5, 0}, {0, 0}, {255, 255}, {128, 128}};
  for (const auto& [given, stored] : opacities) {
    EXPECT_TRUE(style.setOpacity(given));
    EXPECT_EQ(style.settings().opacity, stored) << given;
  }
  EXPECT_TRUE(style.setTextColour(16777215));
  EXPECT_EQ(style.settings().textColour, 0x00FFFFFFu);
  EXPECT_TRUE(style.setBackgroundColour(0x000000FF));
  EXPECT_EQ(style.settings().backgroundColour, 0x000000FFu);
}

}  // namespace
}  // namespace pocketeye
