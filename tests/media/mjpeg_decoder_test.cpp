#include "media/mjpeg_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "media/chunk_builder.h"
#include "media/codec_adapter.h"
#include "media/decoder_harness.h"
#include "media/decoder_log.h"
#include "media/pattern_encoder.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

using testing::ChunkBuilder;
using testing::Delivery;
using testing::EncoderSettings;
using testing::FrameRecorder;
using testing::Inspectable;
using testing::looksLike;
using testing::pushAndSettle;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kInterval = 100;

Bytes jpegOf(int width, int height) {
  return testing::encodeKeyPicture(EncoderSettings{"mjpeg", width, height, "yuvj420p"});
}

Bytes payloadOf(uint16_t frameType, const Bytes& data) {
  return ChunkBuilder().add(frameType, kInterval, data).payload();
}

bool showsTopLeftRed(const Delivery& picture) {
  return looksLike(picture.colourAt(1, 1), testing::kTopLeft);
}

class MjpegDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setDecoderLogPath(logPath_);
    ASSERT_TRUE(decoder_.initDecoder(testing::description("ZAMJ", 352, 288)));
    decoder_.setFrameCallback(recorder_.callback());
    ASSERT_TRUE(decoder_.startDecoder());
  }
  void TearDown() override { setDecoderLogPath("/dev/null"); }

  std::string log() const {
    std::ifstream file(logPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  testing::TemporaryFolder folder_;
  const std::filesystem::path logPath_ = folder_.path() / "decerr.log";
  FrameRecorder recorder_;
  Inspectable<CMjpegDecoder> decoder_;
};

TEST_F(MjpegDecoderTest, OpensSmallThenFollowsEveryPicturesSize) {
  EXPECT_EQ(decoder_.openedCodecSize(), CMjpegDecoder::kStartSize);
  pushAndSettle(decoder_,
                {payloadOf(0, jpegOf(352, 288)), payloadOf(0, jpegOf(1024, 768)),
                 payloadOf(0, jpegOf(99, 75))},
                {42});
  decoder_.stopDecoder();

  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 3U);
  const PictureSize sizes[] = {{352, 288}, {1024, 768}, {99, 75}};
  for (std::size_t i = 0; i < deliveries.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    const Delivery& picture = deliveries[i];
    EXPECT_EQ(picture.info.width, sizes[i].width);
    EXPECT_EQ(picture.info.heightOrSampleBits, sizes[i].height);
    EXPECT_EQ(picture.info.frameRate, 10000);
    EXPECT_EQ(picture.info.presentationTime, 42U);
    const int w = sizes[i].width;
    const int h = sizes[i].height;
    EXPECT_TRUE(looksLike(picture.colourAt(w / 4, h / 4), testing::kTopLeft));
    EXPECT_TRUE(looksLike(picture.colourAt(w - 1, 0), testing::kTopRight));
    EXPECT_TRUE(looksLike(picture.colourAt(0, h - 1), testing::kBottomLeft));
    EXPECT_TRUE(looksLike(picture.colourAt(w - 1, h - 1), testing::kBottomRight));
  }
  EXPECT_EQ(decoder_.openedCodecSize(), (PictureSize{99, 75}));
  EXPECT_EQ(decoder_.outputCapacity(), 829440U) << "pictures never pass through the buffer";
}

TEST_F(MjpegDecoderTest, TurnsExactlyTheTurnedKeyPictures) {
  const Bytes jpeg = jpegOf(160, 120);
  const uint16_t types[] = {16385, 2, 1, 16385, 0};
  std::vector<Bytes> payloads;
  for (const uint16_t type : types)
    payloads.push_back(payloadOf(type, jpeg));
  pushAndSettle(decoder_, payloads);
  decoder_.stopDecoder();

  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 5U);
  const bool turned[] = {true, false, false, true, false};
  for (std::size_t i = 0; i < deliveries.size(); ++i) {
    EXPECT_EQ(!showsTopLeftRed(deliveries[i]), turned[i]) << "picture " << i;
    if (turned[i]) {
      EXPECT_TRUE(looksLike(deliveries[i].colourAt(1, 1), testing::kBottomRight));
    }
  }
}

TEST_F(MjpegDecoderTest, AJpegWithoutStartOfImageIsLoggedAndStillDecoded) {
  Bytes jpeg = jpegOf(64, 48);
  jpeg.insert(jpeg.begin(), 0x00);
  pushAndSettle(decoder_, {payloadOf(2, jpeg)});
  decoder_.stopDecoder();

  EXPECT_EQ(recorder_.deliveries().size(), 1U);
  const std::regex entry(
      R"(\[[^\]]+\] channel 0, ZAMJ 352x288: GetMJPEGPictureSize Error>>ZaD:p_sz=)" +
      std::to_string(jpeg.size()) +
      R"(,p_type=2,time=100,f_rate=10000,bKey=1: no JPEG frame header that )"
      R"(gives the picture size\n)");
  EXPECT_TRUE(std::regex_match(log(), entry)) << log();
}

TEST_F(MjpegDecoderTest, APictureTheCodecRefusesIsLoggedWithTheBufferAndTheCodecsError) {
  // A frame header of a size no JPEG decoder takes, then the end of the image.
  const Bytes broken = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10,
                        0x00, 0x10, 0x01, 0x01, 0x11, 0x05, 0xFF, 0xD9};
  pushAndSettle(decoder_, {payloadOf(1, broken)});
  decoder_.stopDecoder();

  EXPECT_TRUE(recorder_.deliveries().empty());
  const std::regex entry(
      R"(\[[^\]]+\] channel 0, ZAMJ 352x288: MjD:p_sz=17,p_type=1,w=352,h=288,b_sz=829440,)"
      R"(time=100,f_rate=10000,bKey=1: the codec refused the picture: [^\n]+\n)");
  EXPECT_TRUE(std::regex_match(log(), entry)) << log();
}

TEST(MjpegDecoder, TakesOnlyItsOwnTag) {
  CMjpegDecoder decoder;
  EXPECT_FALSE(decoder.initDecoder(testing::description("H264", 352, 288)));
  EXPECT_TRUE(decoder.initDecoder(testing::description("ZAMJ", 352, 288)));
  EXPECT_FALSE(decoder.initDecoder(testing::description("ZAMJ", 352, 288))) << "only once";
}

}  // namespace
}  // namespace pocketeye
