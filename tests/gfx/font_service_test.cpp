/*
 * Checks how a face name, a point size and the bold and italic flags turn into a font file, a
 * pixel height and measurable text. resolve() names the file and its weight, while open() gives a
 * usable CFont that also tells which styles had to be made. The fixture's service finds Tahoma in
 * Wine's font folder; tests that need a missing face or weight build another service over a
 * temporary folder. A font must go on working after the service that opened it is gone.
 */
#include "gfx/font_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

const std::filesystem::path kWineFolder = CFontService::kWineFontFolder;
// Defined after kWineFolder because globals in one file are initialised in the order they are
// written.
const std::filesystem::path kWineTahoma = kWineFolder / "tahoma.ttf";

class FontServiceTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing font package shows as one
  // clear message.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kWineTahoma)) << "scripts/deps installs fonts-wine";
  }
  CFontService service;
};

TEST_F(FontServiceTest, TahomaIsWinesTahomaInEveryWeight) {
  const auto regular = service.resolve({"Tahoma", 9, false, false});
  ASSERT_TRUE(regular);
  EXPECT_EQ(regular->file, kWineTahoma);
  EXPECT_FALSE(regular->bold);

  const auto bold = service.resolve({"tahoma", 9, true, false});
  ASSERT_TRUE(bold) << "face names ignore case";
  EXPECT_EQ(bold->file, kWineFolder / "tahomabd.ttf");
  EXPECT_TRUE(bold->bold);

  const auto italic = service.open({"Tahoma", 9, false, true});
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->file(), kWineTahoma);
  EXPECT_TRUE(italic->synthesisedItalic()) << "Wine has no italic Tahoma";
}

TEST_F(FontServiceTest, WithoutWinesTahomaFontconfigPicksTheFace) {
  const testing::TemporaryFolder emptyFolder;
  const CFontService withoutWine(CFontService::kDefaultDotsPerInch, emptyFolder.path());
  const auto font = withoutWine.open({"Tahoma", 9, false, false});
  ASSERT_TRUE(font);
  EXPECT_NE(font->file().parent_path(), kWineFolder);
  EXPECT_TRUE(std::filesystem::exists(font->file()));
  EXPECT_TRUE(font->textWidth("Tahoma").value_or(0) > 0);

  EXPECT_TRUE(withoutWine.open({"No Such Face Anywhere", 9, false, false}))
      << "an unknown face gets fontconfig's nearest font, as GDI substitutes one";
}

TEST_F(FontServiceTest, BoldIsMadeWhenTheFaceHasNoBoldFile) {
  const testing::TemporaryFolder folder;
  // Only the regular file is copied, so the request for bold finds no tahomabd.ttf and has to
  // thicken this one.
  std::filesystem::copy_file(kWineTahoma, folder.path() / "tahoma.ttf");
  const CFontService regularOnly(CFontService::kDefaultDotsPerInch, folder.path());
  const auto bold = regularOnly.open({"Tahoma", 9, true, false});
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->file(), folder.path() / "tahoma.ttf");
  EXPECT_TRUE(bold->synthesisedBold());

  const auto realBold = service.open({"Tahoma", 9, true, false});
  ASSERT_TRUE(realBold);
  EXPECT_FALSE(realBold->synthesisedBold());
}

TEST(FontServicePixelsTest, PointsBecomePixelsAtTheScreensDotsPerInch) {
  struct Case {
    int dotsPerInch;
    int32_t points;
    int64_t pixels;
  };
  // A point is 1/72 inch, so pixels are points * dotsPerInch / 72, rounded to the nearest: 8 at 96
  // gives 10.67, hence 11, and 1 gives 1.33, hence 1.
  const Case cases[] = {
      {96, 1, 1},   {96, 8, 11},  {96, 9, 12},   {96, 12, 16},
      {96, 18, 24}, {192, 9, 24}, {192, 18, 48}, {120, 10, 17},
  };
  for (const Case& c : cases) {
    const CFontService service(c.dotsPerInch);
    EXPECT_EQ(service.pixelHeight(c.points), c.pixels) << c.points << " pt at " << c.dotsPerInch;
    const auto font = service.open({"Tahoma", c.points, false, false});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pixelHeight(), c.pixels);
  }
}

TEST_F(FontServiceTest, SizesThatGiveNoUsablePixelHeightAreRefused) {
  for (const int32_t points : {0, -9, 100000}) {
    EXPECT_FALSE(service.open({"Tahoma", points, false, false})) << points;
  }
}

TEST_F(FontServiceTest, LargerAndBolderTextMeasuresWider) {
  const auto small = service.open({"Tahoma", 8, false, false});
  const auto large = service.open({"Tahoma", 18, false, false});
  const auto bold = service.open({"Tahoma", 8, true, false});
  ASSERT_TRUE(small && large && bold);
  const std::string text = "Transaction 42";
  EXPECT_LT(small->textWidth(text).value(), large->textWidth(text).value());
  EXPECT_LT(small->textWidth(text).value(), bold->textWidth(text).value());
}

TEST(FontLifetimeTest, AFontOutlivesTheServiceThatMadeIt) {
  std::optional<CFont> font;
  {
    const CFontService service;
    font = service.open({"Tahoma", 12, false, false});
  }
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->textWidth("still open").value_or(0) > 0);
  // The moved-from font is destroyed before the measuring, so the new one must own all it uses.
  CFont moved = std::move(*font);
  font.reset();
  EXPECT_TRUE(moved.textWidth("moved").value_or(0) > 0);
}

}  // namespace
}  // namespace pocketeye
