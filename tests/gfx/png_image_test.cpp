#include "gfx/png_image.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "resources/resource_table.h"

namespace pocketeye {
namespace {

TEST(PngImageTest, SkinImageDecodesToStraightArgb) {
  // The login dialog's connect button, 143 x 146.
  const auto image = loadPngResource(1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 143);
  EXPECT_EQ(image->height(), 146);
  EXPECT_EQ(image->format(), CDibSection::Format::kArgb32);
  EXPECT_EQ(image->pixel(0, 0), 0x00000000u);
  EXPECT_EQ(image->pixel(71, 73), 0xFF344666u);
  // An edge pixel with little alpha keeps its full colour: the alpha is not multiplied in.
  EXPECT_EQ(image->pixel(31, 10), 0x1B7894BDu);
}

TEST(PngImageTest, BytesThatAreNoPngGiveNothing) {
  const auto png = findResource(ResourceType::Png, 1);
  ASSERT_TRUE(png);
  const std::string_view text = "not a picture at all";
  const std::vector<std::span<const uint8_t>> broken{
      {},
      {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
      png->first(8),    // the signature alone
      png->first(100),  // cut inside the pixel data
  };
  for (const auto& bytes : broken)
    EXPECT_FALSE(decodePngImage(bytes)) << bytes.size();
}

TEST(PngImageTest, MissingResourceGivesNothing) {
  EXPECT_FALSE(loadPngResource(2));
  EXPECT_FALSE(loadPngResource(-1));
}

}  // namespace
}  // namespace pocketeye
