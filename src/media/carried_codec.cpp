#include "media/carried_codec.h"

#include <array>
#include <utility>

namespace pocketeye {

std::optional<CarriedCodec> carriedCodecOf(std::string_view codecTag) {
  constexpr std::array<std::pair<std::string_view, CarriedCodec>, 5> kTags{{
      {"H264", CarriedCodec::kH264},
      {"ZAM4", CarriedCodec::kMpeg4},
      {"ZAVO", CarriedCodec::kMpeg4},
      {"M4NP", CarriedCodec::kMpeg4},
      {"ZAMJ", CarriedCodec::kJpeg},
  }};
  for (const auto& [tag, codec] : kTags) {
    if (tag == codecTag) return codec;
  }
  return std::nullopt;
}

bool canCarry(const StreamDescription& description) {
  return carriedCodecOf(description.codecTag()).has_value();
}

}  // namespace pocketeye
