#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pocketeye {

// Reads a bit string most significant bit first. Every read past the end fails and leaves the
// reader failed, so a parser can read a whole header and look once at the end.
class CBitReader {
 public:
  enum class Escapes { kKeep, kRemove };

  // With Escapes::kRemove the reader drops H.264 emulation prevention bytes (the 03 of every
  // 00 00 03), reading the raw payload of a NAL unit.
  explicit CBitReader(std::span<const uint8_t> bytes, Escapes escapes = Escapes::kKeep);

  // Up to 32 bits; 0 once failed.
  uint32_t bits(uint32_t count);
  bool flag() { return bits(1) != 0; }
  void skip(uint32_t count);
  // Exp-Golomb codes of H.264 (ue(v), se(v)); fail on more than 31 leading zero bits.
  uint32_t unsignedGolomb();
  int32_t signedGolomb();

  bool failed() const { return failed_; }

 private:
  bool nextBit();
  bool loadByte();

  std::span<const uint8_t> bytes_;
  bool removeEscapes_;
  std::size_t next_ = 0;  // index of the next byte to load
  uint32_t zeroRun_ = 0;  // zero bytes just loaded, for spotting escapes
  uint8_t current_ = 0;
  uint32_t bitsLeft_ = 0;  // unread bits of current_
  bool failed_ = false;
};

}  // namespace pocketeye
