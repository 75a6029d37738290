#include "media/bit_writer.h"

namespace pocketeye::testing {

BitWriter& BitWriter::bits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (bitCount_ % 8 == 0) bytes_.push_back(0);
    if (((value >> i) & 1U) != 0) {
      bytes_.back() = static_cast<uint8_t>(bytes_.back() | (0x80U >> (bitCount_ % 8)));
    }
    ++bitCount_;
  }
  return *this;
}

BitWriter& BitWriter::unsignedGolomb(uint32_t value) {
  const uint64_t code = uint64_t{value} + 1;
  int length = 0;
  while ((code >> length) > 1)
    ++length;
  bits(0, length);
  return bits(static_cast<uint32_t>(code), length + 1);
}

BitWriter& BitWriter::signedGolomb(int32_t value) {
  const auto magnitude = static_cast<uint32_t>(value < 0 ? -int64_t{value} : int64_t{value});
  return unsignedGolomb(value > 0 ? 2 * magnitude - 1 : 2 * magnitude);
}

BitWriter& BitWriter::trailingBits() {
  flag(true);
  while (bitCount_ % 8 != 0)
    flag(false);
  return *this;
}

std::vector<uint8_t> escapeNalPayload(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> escaped;
  int zeros = 0;
  for (const uint8_t byte : raw) {
    if (zeros >= 2 && byte <= 3) {
      escaped.push_back(3);
      zeros = 0;
    }
    escaped.push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return escaped;
}

}  // namespace pocketeye::testing
