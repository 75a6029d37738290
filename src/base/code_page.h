#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pocketeye {

// The device's ANSI code page: text inside the program is UTF-8, text on the wire is in this
// code page. A character the code page lacks becomes its default character '?'; bytes that
// decode to nothing become '?' too, except in single-byte code pages, whose undefined bytes
// map to the code point of the same value so that a byte string survives the round trip, and
// in UTF-8, where each malformed sequence becomes U+FFFD. What fromDevice gives is always
// well-formed UTF-8, whatever the peer sent.
class CodePage {
 public:
  static constexpr char kDefaultCharacter = '?';

  // Nothing when iconv does not know the name.
  static std::optional<CodePage> open(const std::string& name);

  std::string toDevice(std::string_view utf8) const;
  std::string fromDevice(std::string_view bytes) const;

  const std::string& name() const { return name_; }
  bool isSingleByte() const { return singleByte_ != nullptr; }

 private:
  struct SingleByteTable {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
  };

  explicit CodePage(std::string name);

  std::string toDeviceWithIconv(std::string_view utf8) const;
  std::string fromDeviceWithIconv(std::string_view bytes) const;

  std::string name_;
  std::shared_ptr<const SingleByteTable> singleByte_;
  // Decoded by our own decoder: iconv lets sequences past U+10FFFF through.
  bool utf8_ = false;
};

// The process-wide device code page (CP1252 until start-up sets the configured one). Set it
// before any thread that converts text starts.
const CodePage& deviceCodePage();
bool setDeviceCodePage(const std::string& name);

// Shorthands for the conversions at the wire.
std::string toDeviceText(std::string_view utf8);
std::string fromDeviceText(std::string_view bytes);

}  // namespace pocketeye
