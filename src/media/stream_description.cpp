#include "media/stream_description.h"

#include <algorithm>

#include "base/code_page.h"
#include "base/little_endian.h"

namespace pocketeye {

namespace {

constexpr std::size_t kWidthOffset = 6;
constexpr std::size_t kHeightOffset = 8;

}  // namespace

std::optional<StreamDescription> StreamDescription::fromBytes(std::span<const uint8_t> source) {
  if (source.size() > kMaxBytes) return std::nullopt;
  StreamDescription description;
  std::ranges::copy(source, description.bytes.begin());
  description.length = source.size();
  return description;
}

std::string StreamDescription::codecTag() const {
  const std::size_t tagLength = std::min(length, kCodecTagBytes);
  return fromDeviceText(
      std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tagLength)));
}

uint16_t StreamDescription::width() const {
  return length >= kWidthOffset + 2 ? littleEndian16(bytes, kWidthOffset) : 0;
}

uint16_t StreamDescription::height() const {
  return length >= kHeightOffset + 2 ? littleEndian16(bytes, kHeightOffset) : 0;
}

bool StreamDescription::matches(std::span<const uint8_t> other) const {
  return other.size() <= kMaxBytes &&
         std::ranges::equal(other, std::span(bytes).first(other.size()));
}

}  // namespace pocketeye
