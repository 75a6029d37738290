#include "picture_size.h"

#include <regex>
#include <string>

namespace pocketeye::recorder_sim {

std::optional<PictureSize> parsePictureSize(std::string_view text) {
  static const std::regex kSize("([0-9]{1,4})x([0-9]{1,4})");
  const std::string whole(text);
  std::smatch parts;
  if (!std::regex_match(whole, parts, kSize)) return std::nullopt;
  const auto side = [&](std::size_t part) {
    return static_cast<uint32_t>(std::stoul(parts[part].str()));
  };
  return PictureSize{side(1), side(2)};
}

}  // namespace pocketeye::recorder_sim
