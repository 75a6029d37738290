#include "video_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "picture_decoder.h"

namespace pocketeye::recorder_sim {
namespace {

struct CodecCase {
  const char* name;
  VideoCodec codec;
  AVCodecID decoder;
  // Bytes that open every key picture: the sequence headers come first.
  std::vector<uint8_t> keyStart;
};

void PrintTo(const CodecCase& codecCase, std::ostream* out) {
  *out << codecCase.name;
}

constexpr PictureSize kSize{176, 144};
constexpr uint32_t kFrameRate = 10;
constexpr uint32_t kKeyIntervalMs = 500;  // a key picture every fifth
constexpr uint64_t kPictures = 12;

bool holds(const std::vector<uint8_t>& data, const std::vector<uint8_t>& bytes) {
  return std::search(data.begin(), data.end(), bytes.begin(), bytes.end()) != data.end();
}

// Every start code of the data, and how many zero bytes lead each.
std::vector<std::size_t> startCodeLengths(const std::vector<uint8_t>& data) {
  std::vector<std::size_t> lengths;
  for (std::size_t i = 2; i < data.size(); ++i) {
    if (data[i] != 1 || data[i - 1] != 0 || data[i - 2] != 0) continue;
    std::size_t zeros = 2;
    while (zeros < i && data[i - zeros - 1] == 0)
      ++zeros;
    lengths.push_back(zeros + 1);
  }
  return lengths;
}

class VideoEncoderTest : public testing::TestWithParam<CodecCase> {
 protected:
  VideoFormat format() const {
    VideoFormat format;
    format.codec = GetParam().codec;
    format.size = kSize;
    format.frameRate = kFrameRate;
    format.keyIntervalMs = kKeyIntervalMs;
    return format;
  }
};

TEST_P(VideoEncoderTest, PicturesDecodeAtTheStreamSizeWithKeyPicturesOnTime) {
  VideoEncoder encoder(format());
  PictureDecoder decoder(GetParam().decoder);
  const bool everyPictureKey = GetParam().codec == VideoCodec::kMjpeg;
  for (uint64_t frame = 0; frame < kPictures; ++frame) {
    SCOPED_TRACE(frame);
    const auto picture = encoder.encode(frame, false);
    ASSERT_TRUE(picture.has_value()) << "no delay: a picture for every picture asked for";
    EXPECT_EQ(picture->key, everyPictureKey || frame % 5 == 0);
    EXPECT_EQ(picture->key, std::equal(GetParam().keyStart.begin(), GetParam().keyStart.end(),
                                       picture->data.begin()));
    EXPECT_EQ(decoder.decode(picture->data), std::vector<PictureSize>{kSize});
  }
}

TEST_P(VideoEncoderTest, AForcedKeyPictureComesAtOnce) {
  VideoEncoder encoder(format());
  ASSERT_TRUE(encoder.encode(0, false)->key);
  ASSERT_EQ(encoder.encode(1, false)->key, GetParam().codec == VideoCodec::kMjpeg);
  EXPECT_TRUE(encoder.encode(2, true)->key);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, VideoEncoderTest,
    testing::Values(
        // H.264: a sequence parameter set (NAL type 7) first, behind a four-byte start code.
        CodecCase{"H264", VideoCodec::kH264, AV_CODEC_ID_H264, {0, 0, 0, 1, 0x67}},
        // MPEG-4 part 2: the visual object sequence start code first; the VOL header follows.
        CodecCase{"MPEG4", VideoCodec::kMpeg4, AV_CODEC_ID_MPEG4, {0, 0, 1, 0xB0}},
        CodecCase{"MJPEG", VideoCodec::kMjpeg, AV_CODEC_ID_MJPEG, {0xFF, 0xD8}}),
    [](const testing::TestParamInfo<CodecCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST(VideoEncoderTest, H264UsesOnlyFourByteStartCodesAndRepeatsItsParameterSets) {
  VideoFormat format;
  format.size = kSize;
  format.frameRate = kFrameRate;
  format.keyIntervalMs = kKeyIntervalMs;
  VideoEncoder encoder(format);
  for (uint64_t frame = 0; frame < 6; ++frame) {
    SCOPED_TRACE(frame);
    const auto picture = encoder.encode(frame, false);
    ASSERT_TRUE(picture.has_value());
    const auto lengths = startCodeLengths(picture->data);
    ASSERT_FALSE(lengths.empty());
    EXPECT_TRUE(std::all_of(lengths.begin(), lengths.end(), [](std::size_t n) { return n == 4; }));
    // Sequence and picture parameter sets before the IDR slice of every key picture.
    EXPECT_EQ(holds(picture->data, {0, 0, 0, 1, 0x68}), picture->key);
    EXPECT_EQ(holds(picture->data, {0, 0, 0, 1, 0x65}), picture->key);
  }
}

TEST(VideoEncoderTest, Mpeg4KeyPicturesCarryTheVideoObjectLayerHeader) {
  VideoFormat format;
  format.codec = VideoCodec::kMpeg4;
  format.size = kSize;
  VideoEncoder encoder(format);
  const auto key = encoder.encode(0, false);
  const auto next = encoder.encode(1, false);
  ASSERT_TRUE(key && next);
  EXPECT_TRUE(holds(key->data, {0, 0, 1, 0x20}));
  EXPECT_FALSE(holds(next->data, {0, 0, 1, 0x20}));
}

TEST(VideoEncoderTest, AFormatTheEncoderRefusesThrows) {
  VideoFormat format;
  format.codec = VideoCodec::kMpeg4;
  format.size = {0, 0};
  EXPECT_THROW(VideoEncoder encoder(format), std::runtime_error);
}

}  // namespace
}  // namespace pocketeye::recorder_sim
