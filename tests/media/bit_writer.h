#pragma once

#include <cstdint>
#include <vector>

namespace pocketeye::testing {

// Writes headers field by field, most significant bit first, for parsers to read back.
class BitWriter {
 public:
  BitWriter& bits(uint32_t value, int count);
  BitWriter& flag(bool value) { return bits(value ? 1 : 0, 1); }
  // Exp-Golomb codes of H.264.
  BitWriter& unsignedGolomb(uint32_t value);
  BitWriter& signedGolomb(int32_t value);
  // rbsp_trailing_bits: a one bit, then zeros up to the byte boundary.
  BitWriter& trailingBits();

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int bitCount_ = 0;
};

// The NAL unit bytes for a raw payload: 03 inserted wherever 00 00 is followed by 00 to 03.
std::vector<uint8_t> escapeNalPayload(const std::vector<uint8_t>& raw);

}  // namespace pocketeye::testing
