#include "media/bit_reader.h"

namespace pocketeye {

namespace {
constexpr uint32_t kMaxGolombZeros = 31;
constexpr uint8_t kEscapeByte = 0x03;
}  // namespace

CBitReader::CBitReader(std::span<const uint8_t> bytes, Escapes escapes)
    : bytes_(bytes), removeEscapes_(escapes == Escapes::kRemove) {}

bool CBitReader::loadByte() {
  if (removeEscapes_ && zeroRun_ >= 2 && next_ < bytes_.size() && bytes_[next_] == kEscapeByte) {
    ++next_;
    zeroRun_ = 0;
  }
  if (next_ >= bytes_.size()) return false;
  current_ = bytes_[next_++];
  zeroRun_ = current_ == 0 ? zeroRun_ + 1 : 0;
  bitsLeft_ = 8;
  return true;
}

bool CBitReader::nextBit() {
  if (failed_) return false;
  if (bitsLeft_ == 0 && !loadByte()) {
    failed_ = true;
    return false;
  }
  --bitsLeft_;
  return ((uint32_t{current_} >> bitsLeft_) & 1U) != 0;
}

uint32_t CBitReader::bits(uint32_t count) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < count; ++i)
    value = (value << 1) | (nextBit() ? 1U : 0U);
  return failed_ ? 0 : value;
}

void CBitReader::skip(uint32_t count) {
  for (uint32_t i = 0; i < count && !failed_; ++i)
    nextBit();
}

uint32_t CBitReader::unsignedGolomb() {
  uint32_t zeros = 0;
  while (!nextBit()) {
    if (failed_ || ++zeros > kMaxGolombZeros) {
      failed_ = true;
      return 0;
    }
  }
  const uint64_t value = (uint64_t{1} << zeros) - 1 + bits(zeros);
  return failed_ ? 0 : static_cast<uint32_t>(value);
}

int32_t CBitReader::signedGolomb() {
  const uint32_t code = unsignedGolomb();
  const auto magnitude = static_cast<int64_t>((uint64_t{code} + 1) / 2);
  return static_cast<int32_t>((code & 1U) != 0 ? magnitude : -magnitude);
}

}  // namespace pocketeye
