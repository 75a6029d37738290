#include "protocol/password_key.h"

#include <algorithm>

#include "base/translation.h"
#include "base/utf8.h"

namespace pocketeye {

namespace {

bool isPrintableAscii(char32_t c) {
  return c >= 0x20 && c <= 0x7E;
}

}  // namespace

std::optional<PasswordKey> PasswordKey::fromText(std::string_view text) {
  if (text.size() != kLength) return std::nullopt;
  PasswordKey key;
  for (std::size_t i = 0; i < kLength; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    key.bytes_[i] = c;
  }
  return key;
}

std::optional<std::string> PasswordKey::refusal(std::string_view text) {
  const std::vector<char32_t> characters = decodeUtf8(text);
  const auto odd = std::ranges::find_if_not(characters, isPrintableAscii);
  if (odd != characters.end()) {
    std::string shown;
    appendUtf8(shown, *odd);
    if (*odd < 0xA0) {
      return std::string(
          tr("The key takes only ASCII letters, digits, signs and spaces, no control characters."));
    }
    return trf(
        "The key takes only ASCII letters, digits, signs and spaces; \u201c{0}\u201d is not "
        "one of them.",
        shown);
  }
  if (characters.size() == kLength) return std::nullopt;
  return trf("The key has {0} characters; it takes exactly {1}.", characters.size(), kLength);
}

}  // namespace pocketeye
