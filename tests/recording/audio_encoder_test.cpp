#include "recording/audio_encoder.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pocketeye {
namespace {

constexpr int32_t kRate = CAudioEncoder::kSampleRate;

std::vector<int16_t> tone(int64_t samples) {
  std::vector<int16_t> pcm(static_cast<std::size_t>(samples));
  for (std::size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(8000 *
                                  std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / kRate));
  return pcm;
}

struct Packets {
  std::vector<int64_t> times;
  CAudioEncoder::PacketHandler handler() {
    return [this](AVPacket& packet) {
      times.push_back(packet.pts);
      return true;
    };
  }
};

// The blocks of a stream come with arrival times that wobble; only a real gap moves the count.
class AudioEncoderTest : public ::testing::TestWithParam<CAudioEncoder::Format> {};

TEST_P(AudioEncoderTest, AGapStaysAGapAndJitterDoesNot) {
  CAudioEncoder encoder;
  ASSERT_TRUE(encoder.open(GetParam())) << encoder.failure();
  Packets packets;
  const auto handler = packets.handler();
  constexpr int64_t kBlock = 320;  // 40 ms
  // One second of blocks, each a few milliseconds off its place.
  for (int64_t block = 0; block < 25; ++block) {
    const int64_t wobble = (block % 3 - 1) * 40;  // +-5 ms
    ASSERT_TRUE(encoder.encode(tone(kBlock), block * kBlock + wobble, handler));
  }
  // Then nothing for two seconds.
  constexpr int64_t kResumed = 3 * kRate;
  for (int64_t block = 0; block < 25; ++block)
    ASSERT_TRUE(encoder.encode(tone(kBlock), kResumed + block * kBlock, handler));
  ASSERT_TRUE(encoder.flush(handler));

  ASSERT_FALSE(packets.times.empty());
  int64_t longestStep = 0;
  int64_t gapEnd = 0;
  for (std::size_t i = 1; i < packets.times.size(); ++i) {
    const int64_t step = packets.times[i] - packets.times[i - 1];
    if (step > longestStep) {
      longestStep = step;
      gapEnd = packets.times[i];
    }
    EXPECT_GT(step, 0) << "times only go forward";
  }
  EXPECT_GT(longestStep, 2 * kRate - 1100) << "the two seconds without sound stay in the times";
  EXPECT_LT(longestStep, 2 * kRate + 1100);
  // What follows the gap starts where it came, within a frame of the encoder's delay.
  EXPECT_NEAR(static_cast<double>(gapEnd), kResumed, 2048);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioEncoderTest,
                         ::testing::Values(CAudioEncoder::Format::kOpus,
                                           CAudioEncoder::Format::kAac));

}  // namespace
}  // namespace pocketeye
