#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pocketeye {

// The RC4 key shared by the clients and recorders of one installation: 12 printable ASCII
// characters. There is no built-in value; it comes from the settings.
class PasswordKey {
 public:
  static constexpr std::size_t kLength = 12;

  // Nothing unless the text is exactly 12 printable ASCII characters.
  static std::optional<PasswordKey> fromText(std::string_view text);
  // Why fromText refuses the text, in words for the user who typed it (UTF-8); none when it
  // does not.
  static std::optional<std::string> refusal(std::string_view text);

  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  std::array<uint8_t, kLength> bytes_{};
};

}  // namespace pocketeye
