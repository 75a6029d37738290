#include "utf16_units.h"

#include "base/utf8.h"

namespace pocketeye::recorder_sim {

std::u16string utf16Units(std::string_view utf8) {
  constexpr char32_t kFirstSupplementary = 0x10000;
  std::u16string units;
  for (char32_t codePoint : decodeUtf8(utf8)) {
    if (codePoint < kFirstSupplementary) {
      units.push_back(static_cast<char16_t>(codePoint));
      continue;
    }
    const char32_t offset = codePoint - kFirstSupplementary;
    units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
  }
  return units;
}

}  // namespace pocketeye::recorder_sim
