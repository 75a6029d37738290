#include "jpeg_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "test_pattern.h"

namespace pocketeye::recorder_sim {
namespace {

struct DecodedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;

  std::array<int, 3> pixel(uint32_t x, uint32_t y) const {
    const std::size_t at = (std::size_t{y} * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// libjpeg's own decoder, independent of the encoder under test.
DecodedPicture decode(const std::vector<uint8_t>& file) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof(info));
  jpeg_mem_src(&info, file.data(), file.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  DecodedPicture picture{info.output_width, info.output_height, {}};
  picture.rgb.resize(std::size_t{picture.width} * picture.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.rgb.data() + std::size_t{info.output_scanline} * picture.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

constexpr std::array<std::array<int, 3>, 8> kBars{{{255, 255, 255},
                                                   {255, 255, 0},
                                                   {0, 255, 255},
                                                   {0, 255, 0},
                                                   {255, 0, 255},
                                                   {255, 0, 0},
                                                   {0, 0, 255},
                                                   {0, 0, 0}}};

TEST(JpegEncoderTest, SnapshotIsAJpegOfBarsRotatedByTheCameraId) {
  constexpr PictureSize kSize{256, 48};
  constexpr uint32_t kBarWidth = 32;
  // JPEG is lossy: the middle of a bar stays close to its colour.
  constexpr int kTolerance = 24;
  for (uint32_t cameraId : {0u, 3u, 13u}) {
    SCOPED_TRACE(cameraId);
    const DecodedPicture picture = decode(encodeJpeg(colourBars(kSize, cameraId), kSize, 85));
    ASSERT_EQ(picture.width, kSize.width);
    ASSERT_EQ(picture.height, kSize.height);
    for (uint32_t bar = 0; bar < 8; ++bar) {
      SCOPED_TRACE(bar);
      const auto found = picture.pixel(bar * kBarWidth + kBarWidth / 2, kSize.height / 2);
      const auto& expected = kBars[(bar + cameraId) % 8];
      for (std::size_t channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(found[channel], expected[channel], kTolerance) << "channel " << channel;
    }
  }
}

TEST(JpegEncoderTest, RefusesAPictureOfAnotherSize) {
  EXPECT_THROW(encodeJpeg(std::vector<uint8_t>(10), PictureSize{4, 4}, 85), std::runtime_error);
}

}  // namespace
}  // namespace pocketeye::recorder_sim
