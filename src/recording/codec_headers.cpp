/*
 * Cuts the headers a decoder needs out of an encoded key picture by walking its 00 00 01 start
 * codes. codecHeaders picks the walk for the codec, and both walks step with nextStartCode until
 * it returns the data's size or too little follows a code. The bytes returned are copies, so they
 * do not depend on the picture's buffer.
 */
#include "recording/codec_headers.h"

#include <algorithm>
#include <array>

namespace pocketeye {

namespace {

constexpr std::array<uint8_t, 3> kStartCode{0, 0, 1};
constexpr std::array<uint8_t, 4> kLongStartCode{0, 0, 0, 1};
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kSequenceParameterSet = 7;
constexpr uint8_t kPictureParameterSet = 8;
constexpr uint8_t kVideoObjectPlane = 0xB6;

// The offset of the next three-byte start code at or after `from`; the size when there is none.
std::size_t nextStartCode(std::span<const uint8_t> data, std::size_t from) {
  const auto found = std::search(data.begin() + static_cast<std::ptrdiff_t>(from), data.end(),
                                 kStartCode.begin(), kStartCode.end());
  return static_cast<std::size_t>(found - data.begin());
}

std::vector<uint8_t> h264ParameterSets(std::span<const uint8_t> data) {
  std::vector<uint8_t> sets;
  std::size_t start = nextStartCode(data, 0);
  while (start < data.size()) {
    const std::size_t unit = start + kStartCode.size();
    std::size_t end = nextStartCode(data, unit);
    // Taken before the trimming below, so that the walk goes on exactly at the next start code.
    const std::size_t next = end;
    // A four-byte start code lends its first zero to the unit before it.
    while (end > unit && data[end - 1] == 0)
      --end;
    // Start codes with nothing but zeros between them leave no byte to read a type from.
    if (unit < end) {
      // The low five bits hold the type: 0x67 & 0x1F is 7, a sequence parameter set.
      const uint8_t type = data[unit] & kNalTypeMask;
      if (type == kSequenceParameterSet || type == kPictureParameterSet) {
        sets.insert(sets.end(), kLongStartCode.begin(), kLongStartCode.end());
        sets.insert(sets.end(), data.begin() + static_cast<std::ptrdiff_t>(unit),
                    data.begin() + static_cast<std::ptrdiff_t>(end));
      }
    }
    start = next;
  }
  return sets;
}

std::vector<uint8_t> mpeg4Headers(std::span<const uint8_t> data) {
  // The bound keeps one byte behind the start code readable, the one compared below.
  for (std::size_t start = nextStartCode(data, 0); start + kStartCode.size() < data.size();
       start = nextStartCode(data, start + 1)) {
    if (data[start + kStartCode.size()] == kVideoObjectPlane) {
      return {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(start)};
    }
  }
  return {};
}

}  // namespace

std::vector<uint8_t> codecHeaders(CarriedCodec codec, std::span<const uint8_t> keyPicture) {
  switch (codec) {
    case CarriedCodec::kH264:
      return h264ParameterSets(keyPicture);
    case CarriedCodec::kMpeg4:
      return mpeg4Headers(keyPicture);
    case CarriedCodec::kJpeg:
      break;
  }
  return {};
}

}  // namespace pocketeye
