/*
 * Reads a screen size such as 240x320 by splitting it at the first x, in either case, and checking
 * both sides the same way.
 */
#include "windowing/screen_option.h"

#include <charconv>

namespace pocketeye {

namespace {

std::optional<int> parseSide(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so 240x320x2 is refused: its height
  // "320x2" leaves stop short of end.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value < kMinScreenSide || value > kMaxScreenSide) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Size> parseScreenOption(std::string_view text) {
  const auto separator = text.find_first_of("xX");
  if (separator == std::string_view::npos) return std::nullopt;
  const auto width = parseSide(text.substr(0, separator));
  const auto height = parseSide(text.substr(separator + 1));
  if (!width || !height) return std::nullopt;
  return Size{*width, *height};
}

}  // namespace pocketeye
