#include "tone_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace pocketeye::recorder_sim {
namespace {

// libavcodec's G.726 decoder at four bits a sample, high nibble first.
class G726Decoder {
 public:
  G726Decoder()
      : context_(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_ADPCM_G726))),
        frame_(av_frame_alloc()),
        packet_(av_packet_alloc()) {
    context_->sample_rate = 8000;
    context_->bits_per_coded_sample = 4;
    av_channel_layout_default(&context_->ch_layout, 1);
    EXPECT_EQ(avcodec_open2(context_.get(), context_->codec, nullptr), 0);
  }

  std::vector<int16_t> decode(const std::vector<uint8_t>& block) {
    EXPECT_EQ(av_new_packet(packet_.get(), static_cast<int>(block.size())), 0);
    std::memcpy(packet_->data, block.data(), block.size());
    EXPECT_EQ(avcodec_send_packet(context_.get(), packet_.get()), 0);
    av_packet_unref(packet_.get());
    std::vector<int16_t> samples;
    while (avcodec_receive_frame(context_.get(), frame_.get()) == 0) {
      const auto* data = reinterpret_cast<const int16_t*>(frame_->data[0]);
      samples.insert(samples.end(), data, data + frame_->nb_samples);
      av_frame_unref(frame_.get());
    }
    return samples;
  }

 private:
  CodecContextPointer context_;
  FramePointer frame_;
  PacketPointer packet_;
};

int peak(const std::vector<int16_t>& samples) {
  int largest = 0;
  for (const int16_t sample : samples)
    largest = std::max(largest, std::abs(int{sample}));
  return largest;
}

// Sign changes: a 440 Hz tone crosses zero 880 times a second, 35 times in 40 ms.
int zeroCrossings(const std::vector<int16_t>& samples) {
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
  return crossings;
}

TEST(ToneEncoderTest, BlocksOf40MsDecodeToTheTone) {
  ToneEncoder encoder;
  G726Decoder decoder;
  // The coder needs a few blocks to follow the tone; the later ones carry it fully.
  for (int block = 0; block < 60; ++block) {
    SCOPED_TRACE(block);
    const std::vector<uint8_t> coded = encoder.nextBlock();
    ASSERT_EQ(coded.size(), ToneEncoder::kBlockBytes);
    const std::vector<int16_t> samples = decoder.decode(coded);
    ASSERT_EQ(samples.size(), 320u) << "two samples per byte";
    if (block < 10) continue;
    EXPECT_NEAR(peak(samples), 8000, 1500);
    EXPECT_NEAR(zeroCrossings(samples), 35, 3);
  }
}

}  // namespace
}  // namespace pocketeye::recorder_sim
