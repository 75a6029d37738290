#include "media/codec_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/pattern_encoder.h"
#include "media/picture_writer.h"

namespace pocketeye {
namespace {

using testing::EncoderSettings;
using testing::Rgb;
using Bytes = std::vector<uint8_t>;
using Result = CCodecAdapter::DecodeResult;

Bytes jpegOf(int width, int height) {
  return testing::encodeKeyPicture(EncoderSettings{"mjpeg", width, height, "yuvj420p"});
}

Rgb colourAt(const std::vector<uint16_t>& pixels, PictureSize size, int x, int y) {
  const uint16_t pixel = pixels[static_cast<std::size_t>(y * size.width + x)];
  return {((pixel >> 11) & 0x1F) * 255 / 31, ((pixel >> 5) & 0x3F) * 255 / 63,
          (pixel & 0x1F) * 255 / 31};
}

bool near(const Rgb& a, const Rgb& b) {
  return std::abs(a.red - b.red) <= 40 && std::abs(a.green - b.green) <= 40 &&
         std::abs(a.blue - b.blue) <= 40;
}

TEST(CodecAdapterJpegMode, ReopensOnEachNewImageSizeAndKeepsTheLargerBuffer) {
  CCodecAdapter adapter;
  ASSERT_EQ(adapter.openCodec(80, 60, CCodecAdapter::kModeJpeg),
            CCodecAdapter::OpenResult::kOpened);
  EXPECT_EQ(adapter.openedSize(), (PictureSize{80, 60}));

  std::vector<uint16_t> pixels;
  PictureSize size;
  ASSERT_EQ(adapter.decodePicture(jpegOf(352, 288), pixels, size), Result::kPicture);
  EXPECT_EQ(size, (PictureSize{352, 288}));
  EXPECT_EQ(adapter.openedSize(), size);
  EXPECT_EQ(pixels.size(), 352U * 288U);
  EXPECT_TRUE(near(colourAt(pixels, size, 10, 10), testing::kTopLeft));
  EXPECT_TRUE(near(colourAt(pixels, size, 351, 287), testing::kBottomRight));

  ASSERT_EQ(adapter.decodePicture(jpegOf(64, 48), pixels, size), Result::kPicture);
  EXPECT_EQ(size, (PictureSize{64, 48}));
  EXPECT_EQ(adapter.openedSize(), size);
  EXPECT_EQ(pixels.size(), 352U * 288U);
  EXPECT_TRUE(near(colourAt(pixels, size, 63, 0), testing::kTopRight));
  EXPECT_TRUE(near(colourAt(pixels, size, 0, 47), testing::kBottomLeft));
}

TEST(CodecAdapter, WritesTheHeldPictureIntoPaddedRowsAndNoFurther) {
  CCodecAdapter adapter;
  ASSERT_EQ(adapter.openCodec(50, 30, CCodecAdapter::kModeJpeg),
            CCodecAdapter::OpenResult::kOpened);
  std::vector<uint8_t> rows(64 * 2);
  EXPECT_FALSE(adapter.writePicture(rows, 64, {50, 30})) << "nothing decoded yet";

  const Bytes jpeg = jpegOf(50, 30);
  std::vector<uint16_t> packed;
  PictureSize size;
  ASSERT_EQ(adapter.decodePicture(jpeg, packed, size), Result::kPicture);
  ASSERT_EQ(adapter.decodePicture(jpeg, size), Result::kPicture);
  EXPECT_EQ(size, (PictureSize{50, 30}));

  constexpr std::size_t kStride = 128;  // 50 pixels padded to the alignment
  constexpr uint8_t kUntouched = 0xA5;
  rows.assign(kStride * 30 + 256, kUntouched);
  ASSERT_TRUE(adapter.writePicture(rows, kStride, {50, 30}));
  for (std::size_t row = 0; row < 30; ++row) {
    EXPECT_EQ(std::memcmp(rows.data() + row * kStride, packed.data() + row * 50, 100), 0) << row;
  }
  EXPECT_TRUE(std::all_of(rows.begin() + kStride * 30, rows.end(), [](uint8_t byte) {
    return byte == kUntouched;
  })) << "nothing past the last row";

  EXPECT_FALSE(adapter.writePicture(rows, 100, {50, 30})) << "a stride off the alignment";
  EXPECT_FALSE(adapter.writePicture(rows, 64, {50, 30})) << "a stride short of the width";
  EXPECT_FALSE(adapter.writePicture(std::span(rows).first(kStride * 29), kStride, {50, 30}))
      << "rows short of the height";
  EXPECT_FALSE(adapter.writePicture(rows, kStride, {0, 30})) << "no size";
}

// The picture written at another size is the same picture: its corners where the size puts
// them, at each size asked for in turn (the scaler made again for each).
TEST(CodecAdapter, ScalesTheHeldPictureToTheSizeAskedFor) {
  CCodecAdapter adapter;
  ASSERT_EQ(adapter.openCodec(64, 48, CCodecAdapter::kModeJpeg),
            CCodecAdapter::OpenResult::kOpened);
  PictureSize decoded;
  ASSERT_EQ(adapter.decodePicture(jpegOf(64, 48), decoded), Result::kPicture);
  for (const PictureSize size : {PictureSize{200, 150}, PictureSize{32, 20}, PictureSize{64, 48}}) {
    const std::size_t stride = (static_cast<std::size_t>(size.width) * 2 + 63) / 64 * 64;
    std::vector<uint8_t> rows(stride * static_cast<std::size_t>(size.height));
    ASSERT_TRUE(adapter.writePicture(rows, stride, {size.width, size.height})) << size.width;
    std::vector<uint16_t> packed(static_cast<std::size_t>(size.width * size.height));
    copyRowsIntoPacked(rows, stride, size.width, size.height,
                       {reinterpret_cast<uint8_t*>(packed.data()), packed.size() * 2});
    const int right = size.width - 1;
    const int bottom = size.height - 1;
    EXPECT_TRUE(near(colourAt(packed, size, 0, 0), testing::kTopLeft)) << size.width;
    EXPECT_TRUE(near(colourAt(packed, size, right, 0), testing::kTopRight)) << size.width;
    EXPECT_TRUE(near(colourAt(packed, size, 0, bottom), testing::kBottomLeft)) << size.width;
    EXPECT_TRUE(near(colourAt(packed, size, right, bottom), testing::kBottomRight)) << size.width;
  }
}

TEST(CodecAdapter, DecodesNothingWithoutAnOpenCodec) {
  CCodecAdapter adapter;
  std::vector<uint16_t> pixels;
  PictureSize size;
  const Bytes jpeg = jpegOf(32, 32);
  EXPECT_EQ(adapter.decodePicture(jpeg, pixels, size), Result::kFailed) << "never opened";

  for (const int32_t mode : {2, 3, 5, -1}) {
    EXPECT_EQ(adapter.openCodec(32, 32, mode), CCodecAdapter::OpenResult::kNotOpened) << mode;
    EXPECT_EQ(adapter.decodePicture(jpeg, pixels, size), Result::kFailed) << mode;
  }

  ASSERT_EQ(adapter.openCodec(32, 32, CCodecAdapter::kModeH264),
            CCodecAdapter::OpenResult::kOpened);
  adapter.closeCodec();
  EXPECT_EQ(adapter.decodePicture(jpeg, pixels, size), Result::kFailed) << "closed";
  EXPECT_TRUE(pixels.empty());
}

TEST(CodecAdapter, AnEmptyPictureGivesNothing) {
  CCodecAdapter adapter;
  ASSERT_EQ(adapter.openCodec(0, 0, CCodecAdapter::kModeMpeg4), CCodecAdapter::OpenResult::kOpened);
  std::vector<uint16_t> pixels;
  PictureSize size;
  EXPECT_EQ(adapter.decodePicture({}, pixels, size), Result::kNoPicture);
}

TEST(CodecAdapter, OpensWithASizeHintBeyondTheBound) {
  CCodecAdapter adapter;
  ASSERT_EQ(adapter.openCodec(65535, 65535, CCodecAdapter::kModeMpeg4),
            CCodecAdapter::OpenResult::kOpened);
  std::vector<uint16_t> pixels;
  PictureSize size;
  const Bytes picture = testing::encodeKeyPicture(EncoderSettings{"mpeg4", 176, 144});
  ASSERT_EQ(adapter.decodePicture(picture, pixels, size), Result::kPicture);
  EXPECT_EQ(size, (PictureSize{176, 144}));
}

}  // namespace
}  // namespace pocketeye
