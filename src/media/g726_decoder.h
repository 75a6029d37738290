#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pocketeye {

// ITU-T G.726 ADPCM decoder at 32 kbit/s: 4-bit codes, two to a byte with the high nibble
// first, decoded into 8000 Hz mono signed 16-bit linear PCM.
class CG726Decoder {
 public:
  CG726Decoder();

  // Back to the initial state, as if no code had been decoded.
  void reset();

  // Decodes every byte of codes into two samples each; pcm must hold 2 * codes.size() samples.
  // Returns the number of samples written.
  std::size_t decode(std::span<const uint8_t> codes, int16_t* pcm);

 private:
  int16_t decodeCode(uint8_t code);

  static constexpr std::size_t kZeroCount = 6;
  static constexpr std::size_t kPoleCount = 2;

  // The recommendation's state variables, in its fixed-point formats.
  uint16_t fastScale_ = 0;                                // YU
  uint32_t slowScale_ = 0;                                // YL
  uint16_t shortMean_ = 0;                                // DMS
  uint16_t longMean_ = 0;                                 // DML
  uint16_t speedControl_ = 0;                             // AP
  std::array<uint16_t, kPoleCount> poles_{};              // A1, A2
  std::array<uint16_t, kZeroCount> zeros_{};              // B1..B6
  std::array<uint16_t, kZeroCount> pastDifferences_{};    // DQ1..DQ6, floating format
  std::array<uint16_t, kPoleCount> pastReconstructed_{};  // SR1, SR2, floating format
  std::array<bool, kPoleCount> pastPartialSigns_{};       // PK1, PK2
  bool toneDetected_ = false;                             // TD
};

}  // namespace pocketeye
