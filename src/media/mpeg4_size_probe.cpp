#include "media/mpeg4_size_probe.h"

#include "media/bit_reader.h"

namespace pocketeye {

namespace {

constexpr std::size_t kStartCodeSize = 4;  // 00 00 01 and the start code value
constexpr uint8_t kFirstLayerCode = 0x20;
constexpr uint8_t kLastLayerCode = 0x2F;
constexpr uint32_t kExtendedPixelAspect = 15;
constexpr uint32_t kRectangularShape = 0;
constexpr uint32_t kSizeBits = 13;

bool isLayerStartCode(std::span<const uint8_t> at) {
  return at[0] == 0x00 && at[1] == 0x00 && at[2] == 0x01 && at[3] >= kFirstLayerCode &&
         at[3] <= kLastLayerCode;
}

void skipVbvParameters(CBitReader& reader) {
  // Bit rate (15 + 15), buffer size (15 + 3), occupancy (11 + 15), and five marker bits.
  reader.skip(15 + 1 + 15 + 1 + 15 + 1 + 3 + 11 + 1 + 15 + 1);
}

void skipControlParameters(CBitReader& reader) {
  reader.skip(2 + 1);  // chroma_format, low_delay
  if (reader.flag()) skipVbvParameters(reader);
}

// Bits of fixed_vop_time_increment: enough for the values 0 to resolution - 1, at least one.
uint32_t timeIncrementBits(uint32_t resolution) {
  uint32_t bits = 1;
  while (bits < 16 && (1U << bits) < resolution)
    ++bits;
  return bits;
}

std::optional<PictureSize> parseVideoObjectLayer(std::span<const uint8_t> header) {
  CBitReader reader(header);
  reader.skip(1 + 8);                     // random_accessible_vol, video_object_type_indication
  if (reader.flag()) reader.skip(4 + 3);  // is_object_layer_identifier: verid, priority
  if (reader.bits(4) == kExtendedPixelAspect) reader.skip(8 + 8);
  if (reader.flag()) skipControlParameters(reader);
  if (reader.bits(2) != kRectangularShape || reader.failed()) return std::nullopt;
  reader.skip(1);  // marker
  const uint32_t resolution = reader.bits(16);
  reader.skip(1);                                                 // marker
  if (reader.flag()) reader.skip(timeIncrementBits(resolution));  // fixed_vop_rate
  reader.skip(1);
  const uint32_t width = reader.bits(kSizeBits);
  reader.skip(1);
  const uint32_t height = reader.bits(kSizeBits);
  if (reader.failed() || resolution == 0 || !isPlausiblePictureSize(width, height)) {
    return std::nullopt;
  }
  return PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace

std::optional<PictureSize> probeMpeg4PictureSize(std::span<const uint8_t> data) {
  for (std::size_t at = 0; at + kStartCodeSize <= data.size(); ++at) {
    if (isLayerStartCode(data.subspan(at, kStartCodeSize))) {
      return parseVideoObjectLayer(data.subspan(at + kStartCodeSize));
    }
  }
  return std::nullopt;
}

}  // namespace pocketeye
