#include "media/decoder_harness.h"

#include <cstdlib>
#include <cstring>

namespace pocketeye::testing {

namespace {
// Coding and RGB565 together move a plain colour by a few steps at most.
constexpr int kColourTolerance = 40;
}  // namespace

Rgb Delivery::colourAt(int x, int y) const {
  const int width = info.width;
  const auto at = static_cast<std::size_t>((y * width + x) * 2);
  uint16_t pixel = 0;
  std::memcpy(&pixel, data.data() + at, sizeof pixel);
  return {((pixel >> 11) & 0x1F) * 255 / 31, ((pixel >> 5) & 0x3F) * 255 / 63,
          (pixel & 0x1F) * 255 / 31};
}

std::vector<int16_t> Delivery::samples() const {
  std::vector<int16_t> pcm(data.size() / 2);
  std::memcpy(pcm.data(), data.data(), pcm.size() * 2);
  return pcm;
}

// A picture written through its writer into rows one alignment wider than they need be, then
// packed; empty when the writer failed.
std::vector<uint8_t> writtenPicture(const DecodedFrameInfo& info) {
  const auto rowBytes = static_cast<std::size_t>(info.width) * 2;
  const std::size_t stride = (rowBytes / kPictureRowAlignment + 2) * kPictureRowAlignment;
  std::vector<uint8_t> rows(stride * static_cast<std::size_t>(info.heightOrSampleBits));
  if (!(*info.writePicture)(rows, stride, {info.width, info.heightOrSampleBits})) return {};
  std::vector<uint8_t> pixels(rowBytes * static_cast<std::size_t>(info.heightOrSampleBits));
  copyRowsIntoPacked(rows, stride, info.width, info.heightOrSampleBits, pixels);
  return pixels;
}

CStreamDecoder::FrameCallback FrameRecorder::callback() {
  return [this](int32_t channel, const uint8_t* data, std::size_t byteCount,
                const DecodedFrameInfo& info, int32_t channels, int32_t sampleRate) {
    Delivery delivery{channel, {}, info, channels, sampleRate};
    delivery.info.writePicture = nullptr;  // valid only during the call
    if (info.writePicture != nullptr) {
      delivery.data = writtenPicture(info);
    } else {
      delivery.data.assign(data, data + byteCount);
    }
    std::lock_guard lock(mutex_);
    deliveries_.push_back(std::move(delivery));
  };
}

std::vector<Delivery> FrameRecorder::deliveries() const {
  std::lock_guard lock(mutex_);
  return deliveries_;
}

std::vector<uint8_t> description(std::string_view tag, uint16_t width, uint16_t height) {
  std::vector<uint8_t> bytes(tag.begin(), tag.end());
  bytes.insert(bytes.end(),
               {0x00, 0x00, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0x19, 0x00});
  return bytes;
}

void pushAndSettle(CStreamDecoder& decoder, const std::vector<std::vector<uint8_t>>& payloads,
                   const std::vector<uint32_t>& presentationTimes) {
  for (const std::vector<uint8_t>& payload : payloads) {
    ASSERT_TRUE(decoder.pushPacket(payload, true, presentationTimes));
  }
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(decoder.pushPacket({}, true, {}));
}

::testing::AssertionResult looksLike(const Rgb& actual, const Rgb& expected) {
  if (std::abs(actual.red - expected.red) <= kColourTolerance &&
      std::abs(actual.green - expected.green) <= kColourTolerance &&
      std::abs(actual.blue - expected.blue) <= kColourTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.red << ", " << actual.green << ", " << actual.blue << ") instead of ("
         << expected.red << ", " << expected.green << ", " << expected.blue << ")";
}

}  // namespace pocketeye::testing
