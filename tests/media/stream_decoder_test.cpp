#include "media/stream_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "media/chunk_builder.h"
#include "media/decoder_harness.h"
#include "media/decoder_log.h"
#include "media/mjpeg_decoder.h"
#include "media/video_decoder.h"

namespace pocketeye {
namespace {

using testing::ChunkBuilder;
using Bytes = std::vector<uint8_t>;

Bytes audioPayload() {
  return ChunkBuilder().add(FrameChunk::kG726Audio, 0, Bytes(8, 0x37)).payload();
}

TEST(MakeStreamDecoder, PicksTheClassByTagAndSetsTheChannel) {
  struct Case {
    std::string tag;
    bool video;
    bool mjpeg;
  };
  const std::vector<Case> cases = {
      {"H264", true, false}, {"ZAM4", true, false}, {"ZAVO", true, false},  {"M4NP", true, false},
      {"MXPG", true, false}, {"ZAMJ", false, true}, {"h264", false, false}, {"JPEG", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const Bytes description = testing::description(c.tag, 352, 240);
    const std::unique_ptr<CStreamDecoder> decoder = makeStreamDecoder(description, 17);
    EXPECT_EQ(dynamic_cast<CVideoDecoder*>(decoder.get()) != nullptr, c.video);
    EXPECT_EQ(dynamic_cast<CMjpegDecoder*>(decoder.get()) != nullptr, c.mjpeg);
    if (!decoder) continue;
    EXPECT_EQ(decoder->channel(), 17);
    EXPECT_TRUE(decoder->initDecoder(description)) << "made, not yet initialised";
  }
  EXPECT_EQ(makeStreamDecoder(Bytes{'H', '2', '6'}, 0), nullptr);
}

TEST(StreamDecoderInit, TakesTheSizeFromTheDescriptionOnce) {
  CVideoDecoder decoder;
  EXPECT_FALSE(decoder.initDecoder(testing::description("ZAMJ", 352, 240))) << "not its tag";
  EXPECT_FALSE(decoder.initDecoder(Bytes{'H', '2', '6', '4', 0, 0, 0x60, 0x01, 0xF0}))
      << "too short to hold the size";
  EXPECT_FALSE(decoder.startDecoder()) << "nothing to decode with";
  ASSERT_TRUE(decoder.initDecoder(testing::description("H264", 0x160, 0x1F0)));
  int32_t width = 0;
  int32_t height = 0;
  decoder.pictureSize(width, height);
  EXPECT_EQ(width, 0x160);
  EXPECT_EQ(height, 0x1F0);
  EXPECT_FALSE(decoder.initDecoder(testing::description("H264", 100, 100))) << "only once";
}

TEST(StreamDecoderInterface, TimingOptionsAndFrameRates) {
  CVideoDecoder decoder;
  const Bytes payload = ChunkBuilder().add(2, 66, Bytes{1}).add(2, 99, Bytes{2}).payload();
  EXPECT_EQ(decoder.packetTiming(payload).intervalMs, 66U);
  EXPECT_EQ(decoder.packetTiming(payload).frameCount, 1U);
  EXPECT_EQ(decoder.packetTiming({}).intervalMs, 0U);
  EXPECT_TRUE(decoder.setOption("Interlace", 1));
  EXPECT_FALSE(decoder.setOption("interlace", 1));
  EXPECT_FALSE(decoder.setOption("Deblock", 1));
}

class Rates : public CVideoDecoder {
 public:
  using CStreamDecoder::frameRate;
};

TEST(StreamDecoderInterface, FrameRateIsCappedAt30PerSecond) {
  const std::vector<std::pair<uint32_t, uint32_t>> cases = {
      {0, 30000}, {1, 30000}, {33, 30000}, {34, 29411}, {40, 25000}, {1000, 1000}, {3000000, 0}};
  for (const auto& [interval, rate] : cases)
    EXPECT_EQ(Rates::frameRate(interval), rate) << interval;
}

// --- Decoding on the pushing thread ----------------------------------------------------------

TEST(StreamDecoderPushes, AreDecodedOnThePushingThreadOnlyWhileStarted) {
  setDecoderLogPath("/dev/null");
  CVideoDecoder decoder;
  ASSERT_TRUE(decoder.initDecoder(testing::description("H264", 176, 144)));
  std::vector<std::thread::id> decodedOn;  // only the pushing thread touches it
  decoder.setFrameCallback([&](int32_t, const uint8_t*, std::size_t, const DecodedFrameInfo&,
                               int32_t,
                               int32_t) { decodedOn.push_back(std::this_thread::get_id()); });
  EXPECT_FALSE(decoder.pushPacket(audioPayload(), true, {})) << "not started";

  ASSERT_TRUE(decoder.startDecoder());
  ASSERT_TRUE(decoder.pushPacket(audioPayload(), true, {}));
  ASSERT_EQ(decodedOn.size(), 1U) << "decoded before the push returned";
  EXPECT_EQ(decodedOn[0], std::this_thread::get_id());

  decoder.stopDecoder();
  EXPECT_FALSE(decoder.pushPacket(audioPayload(), true, {})) << "stopped";
  ASSERT_TRUE(decoder.startDecoder());
  EXPECT_TRUE(decoder.pushPacket(audioPayload(), true, {}));
  EXPECT_EQ(decodedOn.size(), 2U);

  decoder.closeDecoder();
  EXPECT_FALSE(decoder.startDecoder()) << "closed: no adapter";
  EXPECT_FALSE(decoder.pushPacket(audioPayload(), true, {}));
}

}  // namespace
}  // namespace pocketeye
