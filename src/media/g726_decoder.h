#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pocketeye {

// ITU-T G.726 ADPCM decoder at 32 kbit/s: 4-bit codes, two to a byte with the high nibble
// first, decoded into 8000 Hz mono signed 16-bit linear PCM. The arithmetic is the
// recommendation's bit-exact fixed-point one; the output is its Annex A uniform-PCM sample
// (14 bits) times 4.
class CG726Decoder {
 public:
  CG726Decoder();
  virtual ~CG726Decoder() = default;

  // Back to the initial state, as if no code had been decoded.
  void reset();

  // Decodes every byte of codes into two samples; pcm must hold 2 * codes.size() samples.
  // Returns the number of samples written.
  std::size_t decode(std::span<const uint8_t> codes, int16_t* pcm);

 protected:
  // Y, the quantiser's scale: between the slow and the fast scale factor by the speed control.
  // Decoders in the field round this mix differently; it is virtual so that a test can put
  // another decoder's rounding here and show that this is the only place where they differ.
  virtual uint32_t mixedScale() const;

  uint32_t fastScale() const { return fastScale_; }
  uint32_t slowScale() const { return slowScale_; }
  uint32_t speedControl() const { return speedControl_; }

 private:
  static constexpr std::size_t kZeroCount = 6;
  static constexpr std::size_t kPoleCount = 2;

  struct Prediction {
    uint32_t zeroPart;  // SEZ, sign-extended to 16 bits
    uint32_t signal;    // SE, sign-extended to 16 bits
  };

  int16_t decodeCode(uint32_t code);
  Prediction predict() const;
  bool transitionDetected(uint32_t difference) const;
  void adaptScale(uint32_t magnitude, uint32_t scale);
  bool adaptPoles(uint32_t partialSign, bool partialIsZero);
  void adaptZeros(uint32_t difference);
  void adaptSpeed(uint32_t magnitude, uint32_t scale, bool tone, bool transition);
  void forgetPredictor();
  void remember(uint32_t difference, uint32_t reconstructed, uint32_t partialSign);

  // The recommendation's state, each an unsigned word of the width it gives; a negative value
  // is the two's complement of that width.
  uint32_t fastScale_ = 0;                                // YU, 13 bits
  uint32_t slowScale_ = 0;                                // YL, 19 bits, 6 of them fraction
  uint32_t shortMean_ = 0;                                // DMS, 12 bits
  uint32_t longMean_ = 0;                                 // DML, 14 bits
  uint32_t speedControl_ = 0;                             // AP, 10 bits
  std::array<uint32_t, kPoleCount> poles_{};              // A1, A2, 16 bits
  std::array<uint32_t, kZeroCount> zeros_{};              // B1..B6, 16 bits
  std::array<uint32_t, kZeroCount> pastDifferences_{};    // DQ1..DQ6, 11-bit floating format
  std::array<uint32_t, kPoleCount> pastReconstructed_{};  // SR1, SR2, 11-bit floating format
  std::array<uint32_t, kPoleCount> pastPartialSigns_{};   // PK1, PK2
  bool toneDetected_ = false;                             // TD
};

}  // namespace pocketeye
