#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pocketeye::recorder_sim {

struct PictureSize {
  uint32_t width = 352;
  uint32_t height = 288;

  bool operator==(const PictureSize&) const = default;
};

// "WIDTHxHEIGHT" with up to four digits a side; nothing for any other text.
std::optional<PictureSize> parsePictureSize(std::string_view text);

}  // namespace pocketeye::recorder_sim
