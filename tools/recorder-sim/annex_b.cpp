#include "annex_b.h"

#include <algorithm>
#include <array>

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

}  // namespace pocketeye::recorder_sim
