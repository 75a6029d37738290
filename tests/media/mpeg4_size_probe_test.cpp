#include "media/mpeg4_size_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "media/bit_writer.h"
#include "media/pattern_encoder.h"

namespace pocketeye {
namespace {

using testing::BitWriter;
using testing::EncoderSettings;

// Where the first video object layer start code lies.
std::size_t layerOffset(const std::vector<uint8_t>& data) {
  for (std::size_t at = 0; at + 4 <= data.size(); ++at) {
    if (data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1 && (data[at + 3] & 0xF0) == 0x20) {
      return at;
    }
  }
  ADD_FAILURE() << "no video object layer";
  return data.size();
}

// --- Pictures of our own encoder -------------------------------------------------------------

struct EncodedCase {
  std::string name;
  int width;
  int height;
  int aspectNumerator;
  int aspectDenominator;
};

class Mpeg4ProbeOfEncodedPicture : public ::testing::TestWithParam<EncodedCase> {
 protected:
  std::vector<uint8_t> keyPicture() const {
    const EncodedCase& c = GetParam();
    EncoderSettings settings{"mpeg4", c.width, c.height};
    settings.aspectNumerator = c.aspectNumerator;
    settings.aspectDenominator = c.aspectDenominator;
    return testing::encodeKeyPicture(settings);
  }
};

TEST_P(Mpeg4ProbeOfEncodedPicture, GivesTheLayerSize) {
  const std::optional<PictureSize> size = probeMpeg4PictureSize(keyPicture());
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PictureSize{GetParam().width, GetParam().height}));
}

TEST_P(Mpeg4ProbeOfEncodedPicture, CutShortFailsOrGivesTheRightSize) {
  const std::vector<uint8_t> picture = keyPicture();
  const std::size_t layer = layerOffset(picture);
  const PictureSize expected{GetParam().width, GetParam().height};
  std::size_t shortestGood = picture.size();
  for (std::size_t length = 0; length <= picture.size(); ++length) {
    const auto size = probeMpeg4PictureSize(std::span(picture).first(length));
    if (size) {
      EXPECT_EQ(*size, expected) << "cut at " << length;
      shortestGood = std::min(shortestGood, length);
    }
  }
  // The height is at least 7 bytes past the start code.
  EXPECT_GE(shortestGood, layer + 11);
  EXPECT_LT(shortestGood, picture.size());
}

INSTANTIATE_TEST_SUITE_P(FfmpegEncoder, Mpeg4ProbeOfEncodedPicture,
                         ::testing::Values(EncodedCase{"Cif352x288", 352, 288, 0, 1},
                                           EncodedCase{"Odd98x74", 98, 74, 0, 1},
                                           EncodedCase{"Large1024x768", 1024, 768, 0, 1},
                                           EncodedCase{"ExtendedPixelAspect", 704, 480, 5, 3},
                                           EncodedCase{"TablePixelAspect", 176, 144, 12, 11}),
                         [](const auto& testCase) { return testCase.param.name; });

// --- Layer headers written field by field ----------------------------------------------------

struct Layer {
  bool layerIdentifier = false;
  uint32_t aspect = 1;
  bool controlParameters = false;
  bool vbvParameters = false;
  uint32_t shape = 0;
  uint32_t resolution = 25;
  bool fixedRate = false;
  uint32_t fixedIncrement = 0;
  uint32_t incrementBits = 5;  // for the fixed increment
  uint32_t width = 352;
  uint32_t height = 288;
};

std::vector<uint8_t> layerHeader(const Layer& layer) {
  BitWriter writer;
  writer.bits(0x00000120, 32);
  writer.flag(false).bits(1, 8).flag(layer.layerIdentifier);
  if (layer.layerIdentifier) writer.bits(2, 4).bits(1, 3);
  writer.bits(layer.aspect, 4);
  if (layer.aspect == 15) writer.bits(40, 8).bits(33, 8);
  writer.flag(layer.controlParameters);
  if (layer.controlParameters) {
    writer.bits(1, 2).flag(true).flag(layer.vbvParameters);
    if (layer.vbvParameters) {
      writer.bits(0x1234, 15).flag(true).bits(0x4321, 15).flag(true);
      writer.bits(0x0FFF, 15).flag(true).bits(5, 3).bits(0x7FF, 11).flag(true);
      writer.bits(0x2222, 15).flag(true);
    }
  }
  writer.bits(layer.shape, 2).flag(true).bits(layer.resolution, 16).flag(true);
  writer.flag(layer.fixedRate);
  if (layer.fixedRate) writer.bits(layer.fixedIncrement, static_cast<int>(layer.incrementBits));
  writer.flag(true).bits(layer.width, 13).flag(true).bits(layer.height, 13).flag(true);
  writer.flag(false).flag(true).trailingBits();  // interlaced, obmc_disable
  return writer.bytes();
}

template <typename Change>
Layer changed(Change change) {
  Layer layer;
  change(layer);
  return layer;
}

struct HandmadeCase {
  std::string name;
  Layer layer;
};

class Mpeg4ProbeOfHandmadeLayer : public ::testing::TestWithParam<HandmadeCase> {};

TEST_P(Mpeg4ProbeOfHandmadeLayer, GivesTheLayerSize) {
  std::vector<uint8_t> data = {0x00, 0x00, 0x01, 0xB0, 0x01, 0x00, 0x00, 0x01, 0x00};
  const std::vector<uint8_t> header = layerHeader(GetParam().layer);
  data.insert(data.end(), header.begin(), header.end());
  const std::optional<PictureSize> size = probeMpeg4PictureSize(data);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PictureSize{static_cast<int32_t>(GetParam().layer.width),
                                static_cast<int32_t>(GetParam().layer.height)}));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Mpeg4ProbeOfHandmadeLayer,
    ::testing::Values(
        HandmadeCase{"Plain", Layer{}},
        HandmadeCase{"LayerIdentifier", changed([](Layer& l) { l.layerIdentifier = true; })},
        HandmadeCase{"ExtendedAspect", changed([](Layer& l) { l.aspect = 15; })},
        HandmadeCase{"ControlWithoutVbv", changed([](Layer& l) { l.controlParameters = true; })},
        HandmadeCase{"ControlWithVbv", changed([](Layer& l) {
                       l.controlParameters = true;
                       l.vbvParameters = true;
                       l.width = 8191;
                       l.height = 1;
                     })},
        HandmadeCase{"FixedRateOf25", changed([](Layer& l) {
                       l.fixedRate = true;
                       l.fixedIncrement = 24;
                     })},
        HandmadeCase{"FixedRateOf30000", changed([](Layer& l) {
                       l.fixedRate = true;
                       l.resolution = 30000;
                       l.fixedIncrement = 1001;
                       l.incrementBits = 15;
                       l.width = 1;
                       l.height = 8191;
                     })},
        HandmadeCase{"FixedRateResolution1", changed([](Layer& l) {
                       l.fixedRate = true;
                       l.resolution = 1;
                       l.incrementBits = 1;
                     })},
        HandmadeCase{"FixedRateResolution32", changed([](Layer& l) {
                       l.fixedRate = true;
                       l.resolution = 32;
                       l.fixedIncrement = 31;
                       l.incrementBits = 5;
                     })}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(Mpeg4ProbeFailure, RefusesWhatHoldsNoRectangularLayer) {
  std::vector<uint8_t> nonRectangularFirst = layerHeader(changed([](Layer& l) { l.shape = 1; }));
  const std::vector<uint8_t> good = layerHeader(Layer{});
  nonRectangularFirst.insert(nonRectangularFirst.end(), good.begin(), good.end());
  std::vector<uint8_t> cut = good;
  cut.resize(cut.size() - 3);

  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"three bytes", {0x00, 0x00, 0x01}},
      {"start code only", {0x00, 0x00, 0x01, 0x20}},
      {"no layer start code", {0x00, 0x00, 0x01, 0xB0, 0x01, 0x00, 0x00, 0x01, 0x1F, 0xFF}},
      {"binary shape", layerHeader(changed([](Layer& l) { l.shape = 1; }))},
      {"binary only shape", layerHeader(changed([](Layer& l) { l.shape = 2; }))},
      {"grayscale shape", layerHeader(changed([](Layer& l) { l.shape = 3; }))},
      {"time resolution 0", layerHeader(changed([](Layer& l) { l.resolution = 0; }))},
      {"width 0", layerHeader(changed([](Layer& l) { l.width = 0; }))},
      {"height 0", layerHeader(changed([](Layer& l) { l.height = 0; }))},
      {"cut before the height", cut},
      {"first layer not rectangular", nonRectangularFirst},
  };
  for (const auto& [name, data] : cases) {
    EXPECT_FALSE(probeMpeg4PictureSize(data).has_value()) << name;
  }
}

}  // namespace
}  // namespace pocketeye
