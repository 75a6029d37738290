#include "protocol/password_key.h"

namespace pocketeye {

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

}  // namespace pocketeye
