#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pocketeye {

// What a stream carries: codec tag, picture width and height, and bytes kept as they came.
// It arrives as the DESCRIBE body or as the payload of a description packet.
struct StreamDescription {
  static constexpr std::size_t kMaxBytes = 100;
  static constexpr std::size_t kCodecTagBytes = 4;

  std::array<uint8_t, kMaxBytes> bytes{};  // zero past length
  std::size_t length = 0;

  // Nothing for more than kMaxBytes.
  static std::optional<StreamDescription> fromBytes(std::span<const uint8_t> source);

  std::span<const uint8_t> view() const { return std::span(bytes.data(), length); }
  bool empty() const { return length == 0; }
  // For people to read: the tag's bytes decoded from the device code page, as every text from
  // the recorder is (fewer than four characters when the description is that short).
  std::string codecTag() const;
  // 0 when the description is too short to hold the field.
  uint16_t width() const;
  uint16_t height() const;
  // True when the other bytes equal this description over their own length: an in-band
  // description that brings nothing new.
  bool matches(std::span<const uint8_t> other) const;
};

}  // namespace pocketeye
