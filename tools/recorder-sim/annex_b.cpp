#include "annex_b.h"

#include <algorithm>
#include <array>
#include <string>

namespace pocketeye::recorder_sim {

namespace {

constexpr std::array<uint8_t, 3> kShortStartCode{0, 0, 1};
constexpr std::array<uint8_t, 4> kLongStartCode{0, 0, 0, 1};

// Where the next three-byte start code begins, or the end.
std::span<const uint8_t>::iterator nextStartCode(std::span<const uint8_t> stream,
                                                 std::span<const uint8_t>::iterator from) {
  return std::search(from, stream.end(), kShortStartCode.begin(), kShortStartCode.end());
}

}  // namespace

std::vector<uint8_t> withFourByteStartCodes(std::span<const uint8_t> stream) {
  std::vector<uint8_t> out;
  out.reserve(stream.size() + stream.size() / 64 + kLongStartCode.size());
  auto code = nextStartCode(stream, stream.begin());
  while (code != stream.end()) {
    const auto unit = code + kShortStartCode.size();
    const auto next = nextStartCode(stream, unit);
    // Zero bytes before a start code belong to it (or are trailing padding), never to the unit:
    // a NAL unit's last byte holds its stop bit.
    auto end = next;
    while (end != unit && *(end - 1) == 0)
      --end;
    out.insert(out.end(), kLongStartCode.begin(), kLongStartCode.end());
    out.insert(out.end(), unit, end);
    code = next;
  }
  return out;
}

std::vector<uint8_t> withSendTime(std::span<const uint8_t> picture, uint64_t number,
                                  int64_t microseconds) {
  constexpr uint8_t kSeiNal = 0x06;
  constexpr uint8_t kUserDataUnregistered = 5;
  constexpr uint8_t kStopBit = 0x80;
  constexpr uint8_t kNalTypeMask = 0x1F;
  constexpr std::array<uint8_t, 4> kStartCode{0, 0, 0, 1};
  const std::string body = std::string(kSendTimeUuid, sizeof(kSendTimeUuid) - 1) +
                           "n=" + std::to_string(number) + ";us=" + std::to_string(microseconds);
  std::vector<uint8_t> sei(kStartCode.begin(), kStartCode.end());
  sei.push_back(kSeiNal);
  sei.push_back(kUserDataUnregistered);
  sei.push_back(static_cast<uint8_t>(body.size()));
  for (const char c : body)
    sei.push_back(static_cast<uint8_t>(c));
  sei.push_back(kStopBit);
  // Before the first slice (NAL types 1 to 5), behind the parameter sets.
  std::size_t at = picture.size();
  for (std::size_t i = 0; i + kStartCode.size() < picture.size(); ++i) {
    if (!std::equal(kStartCode.begin(), kStartCode.end(),
                    picture.begin() + static_cast<std::ptrdiff_t>(i)))
      continue;
    const uint8_t type = picture[i + kStartCode.size()] & kNalTypeMask;
    if (type >= 1 && type <= 5) {
      at = i;
      break;
    }
  }
  std::vector<uint8_t> stamped(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(at));
  stamped.insert(stamped.end(), sei.begin(), sei.end());
  stamped.insert(stamped.end(), picture.begin() + static_cast<std::ptrdiff_t>(at), picture.end());
  return stamped;
}

}  // namespace pocketeye::recorder_sim
