#include "media/jpeg_size_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "media/pattern_encoder.h"

namespace pocketeye {
namespace {

using testing::EncoderSettings;
using Bytes = std::vector<uint8_t>;

// --- Pictures of our own encoder -------------------------------------------------------------

struct EncodedCase {
  std::string name;
  int width;
  int height;
  std::string pixelFormat;
};

class JpegProbeOfEncodedPicture : public ::testing::TestWithParam<EncodedCase> {
 protected:
  Bytes picture() const {
    const EncodedCase& c = GetParam();
    return testing::encodeKeyPicture(EncoderSettings{"mjpeg", c.width, c.height, c.pixelFormat});
  }
};

TEST_P(JpegProbeOfEncodedPicture, GivesTheFrameSize) {
  const std::optional<PictureSize> size = probeJpegPictureSize(picture());
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PictureSize{GetParam().width, GetParam().height}));
}

TEST_P(JpegProbeOfEncodedPicture, CutShortFailsUntilTheFrameHeaderIsWhole) {
  const Bytes jpeg = picture();
  std::size_t frameHeader = 0;
  while (frameHeader + 1 < jpeg.size() &&
         !(jpeg[frameHeader] == 0xFF && jpeg[frameHeader + 1] == 0xC0)) {
    ++frameHeader;
  }
  ASSERT_LT(frameHeader + 9, jpeg.size());
  for (std::size_t length = 0; length < frameHeader + 9; ++length) {
    EXPECT_FALSE(probeJpegPictureSize(std::span(jpeg).first(length)).has_value()) << length;
  }
  EXPECT_TRUE(probeJpegPictureSize(std::span(jpeg).first(frameHeader + 9)).has_value());
}

INSTANTIATE_TEST_SUITE_P(FfmpegEncoder, JpegProbeOfEncodedPicture,
                         ::testing::Values(EncodedCase{"Cif352x288", 352, 288, "yuvj420p"},
                                           EncodedCase{"Odd99x75", 99, 75, "yuvj420p"},
                                           EncodedCase{"Large1024x768", 1024, 768, "yuvj422p"},
                                           EncodedCase{"Full444At64x48", 64, 48, "yuvj444p"}),
                         [](const auto& testCase) { return testCase.param.name; });

// --- Marker sequences written by hand ---------------------------------------------------------

Bytes frameHeader(uint8_t marker, uint16_t width, uint16_t height) {
  return {0xFF,
          marker,
          0x00,
          0x0B,
          0x08,
          static_cast<uint8_t>(height >> 8),
          static_cast<uint8_t>(height),
          static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width),
          0x01,
          0x01,
          0x11,
          0x00};
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kStart = {0xFF, 0xD8};
const Bytes kApp0 = {0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
// A table whose bytes hold FF D9 and FF C0, which the walk must skip by the segment length.
const Bytes kQuantisationTable = {0xFF, 0xDB, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xC0};
// A scan header, then entropy-coded data with stuffed FF 00 pairs, a restart marker and FF C0
// hidden in stuffing (FF 00 C0).
const Bytes kScanWithRestart = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00,
                                0x3F, 0x00, 0x12, 0xFF, 0x00, 0xC0, 0x34, 0xFF,
                                0xD3, 0x56, 0xFF, 0x00, 0xFF, 0xD4, 0x78};

struct HandmadeCase {
  std::string name;
  Bytes data;
  PictureSize expected;
};

class JpegProbeOfMarkers : public ::testing::TestWithParam<HandmadeCase> {};

TEST_P(JpegProbeOfMarkers, GivesTheFirstFrameSize) {
  const std::optional<PictureSize> size = probeJpegPictureSize(GetParam().data);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, JpegProbeOfMarkers,
    ::testing::Values(
        HandmadeCase{"Baseline", joined({kStart, frameHeader(0xC0, 640, 480)}), {640, 480}},
        HandmadeCase{"ExtendedSequential", joined({kStart, frameHeader(0xC1, 1, 2)}), {1, 2}},
        HandmadeCase{
            "Progressive", joined({kStart, kApp0, frameHeader(0xC2, 8192, 33)}), {8192, 33}},
        HandmadeCase{"Lossless", joined({kStart, frameHeader(0xC3, 77, 8192)}), {77, 8192}},
        HandmadeCase{
            "ArithmeticSequential", joined({kStart, frameHeader(0xC9, 320, 240)}), {320, 240}},
        HandmadeCase{
            "ArithmeticProgressive", joined({kStart, frameHeader(0xCA, 321, 241)}), {321, 241}},
        HandmadeCase{
            "ArithmeticLossless", joined({kStart, frameHeader(0xCB, 322, 242)}), {322, 242}},
        HandmadeCase{"SegmentsSkippedByLength",
                     joined({kStart, kApp0, kQuantisationTable, frameHeader(0xC0, 176, 144)}),
                     {176, 144}},
        HandmadeCase{"NotFramesC4C8CC",
                     joined({kStart,
                             {0xFF, 0xC4, 0x00, 0x02, 0xFF, 0xC8, 0x00, 0x02},
                             {0xFF, 0xCC, 0x00, 0x04, 0x00, 0x00},
                             frameHeader(0xC0, 10, 20)}),
                     {10, 20}},
        HandmadeCase{"EntropyCodedDataSkipped",
                     joined({kStart, kScanWithRestart, frameHeader(0xC2, 99, 75)}),
                     {99, 75}},
        HandmadeCase{"FillBytesBeforeMarkers",
                     joined({kStart, {0xFF, 0xFF, 0xFF}, kApp0, frameHeader(0xC0, 4, 4)}),
                     {4, 4}},
        HandmadeCase{"StandaloneMarkers",
                     joined({kStart, {0xFF, 0x01, 0xFF, 0xD8}, frameHeader(0xC0, 5, 6)}),
                     {5, 6}}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(JpegProbeFailure, RefusesWhatHoldsNoUsableFrameHeader) {
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"empty", {}},
      {"one byte", {0xFF}},
      {"no start of image", joined({kApp0, frameHeader(0xC0, 640, 480)})},
      {"start of image later", joined({{0x00}, kStart, frameHeader(0xC0, 640, 480)})},
      {"end of image first", joined({kStart, {0xFF, 0xD9}, frameHeader(0xC0, 640, 480)})},
      {"end of data after a scan", joined({kStart, kScanWithRestart})},
      {"segment length 1", joined({kStart, {0xFF, 0xE1, 0x00, 0x01}, frameHeader(0xC0, 8, 8)})},
      {"segment longer than the data", joined({kStart, {0xFF, 0xE1, 0x40, 0x00, 0x00}})},
      {"no marker where one must be", joined({kStart, {0x12}, frameHeader(0xC0, 8, 8)})},
      {"frame header cut", joined({kStart, Bytes{0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x01, 0xE0, 0x02}})},
      {"height 0", joined({kStart, frameHeader(0xC0, 640, 0)})},
      {"width 0", joined({kStart, frameHeader(0xC0, 0, 480)})},
      {"wider than 8192", joined({kStart, frameHeader(0xC0, 8193, 480)})},
      {"taller than 8192", joined({kStart, frameHeader(0xC0, 640, 65535)})},
  };
  for (const auto& [name, data] : cases) {
    EXPECT_FALSE(probeJpegPictureSize(data).has_value()) << name;
  }
}

}  // namespace
}  // namespace pocketeye
