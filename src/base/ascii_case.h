#pragma once

#include <algorithm>
#include <string_view>

namespace pocketeye {

// The original platform's names compare without regard to case (registry keys and values,
// window classes, font faces, sorted list items); only ASCII letters fold.
constexpr unsigned char foldedAscii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

constexpr bool equalIgnoringAsciiCase(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right,
                            [](char a, char b) { return foldedAscii(a) == foldedAscii(b); });
}

struct LessIgnoringAsciiCase {
  using is_transparent = void;

  constexpr bool operator()(std::string_view left, std::string_view right) const {
    return std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(),
        [](char a, char b) { return foldedAscii(a) < foldedAscii(b); });
  }
};

}  // namespace pocketeye
