#include "media/g726_decoder.h"

#include <algorithm>
#include <bit>

namespace pocketeye {
namespace {

// The recommendation computes on unsigned words of fixed widths: a negative value is the two's
// complement of its width and sums wrap within it. Every block keeps to that, since a decoder
// that rounds differently drifts away from the encoder's state.
constexpr uint32_t wordMask(uint32_t bits) {
  return (1U << bits) - 1U;
}
constexpr uint32_t signBit(uint32_t bits) {
  return 1U << (bits - 1U);
}

uint32_t negate(uint32_t word, uint32_t bits) {
  return ((1U << bits) - word) & wordMask(bits);
}

bool isNegative(uint32_t word, uint32_t bits) {
  return (word & signBit(bits)) != 0;
}

// Shifts a word of `bits` right, extending its sign into a word of resultBits.
uint32_t shiftWithSign(uint32_t word, uint32_t bits, uint32_t shift, uint32_t resultBits) {
  const uint32_t shifted = word >> shift;
  return isNegative(word, bits) ? shifted + (wordMask(resultBits) & ~wordMask(bits - shift))
                                : shifted;
}

// Coefficients, estimates and reconstructed samples are 16-bit words.
constexpr uint32_t kWordBits = 16;
constexpr uint32_t kWordMask = wordMask(kWordBits);

// A 4-bit code is a sign and a magnitude; negative codes count down from 15.
constexpr uint32_t kCodeBits = 4;
constexpr uint32_t kCodeMask = wordMask(kCodeBits);
constexpr uint32_t kCodeSignShift = kCodeBits - 1;
constexpr std::size_t kMagnitudeCount = 8;

// The 32 kbit/s quantiser by code magnitude: log2 of the quantised difference less the scale
// (12 bits, 2048 standing for minus infinity), the scale factor multiplier W (12 bits) and the
// speed-control weight F.
constexpr std::array<uint32_t, kMagnitudeCount> kLogDifference = {2048, 4,   135, 213,
                                                                  273,  323, 373, 425};
constexpr std::array<uint32_t, kMagnitudeCount> kScaleMultiplier = {4084, 18,  41,  64,
                                                                    112,  198, 355, 1122};
constexpr std::array<uint32_t, kMagnitudeCount> kSpeedWeight = {0, 0, 0, 1, 1, 1, 3, 7};

// The log domain of the inverse quantiser: 12 bits, of which 7 are the mantissa and bit 11
// marks a difference below one.
constexpr uint32_t kLogBits = 12;
constexpr uint32_t kLogMantissaBits = 7;
constexpr uint32_t kLogBelowOneShift = 11;
constexpr uint32_t kLinearShift = 14;
constexpr uint32_t kScaleToLogShift = 2;  // the log domain counts Y / 4

// The quantised difference DQ: a sign above a 14-bit magnitude.
constexpr uint32_t kDifferenceMagnitudeBits = 14;
constexpr uint32_t kDifferenceMagnitudeMask = wordMask(kDifferenceMagnitudeBits);

// The 11-bit floating format of past differences and reconstructed samples: sign, 4-bit
// exponent, 6-bit mantissa normalised to 1xxxxx; zero has mantissa 100000 and exponent 0.
constexpr uint32_t kMantissaBits = 6;
constexpr uint32_t kMantissaMask = wordMask(kMantissaBits);
constexpr uint32_t kExponentMask = wordMask(4);
constexpr uint32_t kFloatSignShift = 10;
constexpr uint32_t kFloatOfZero = signBit(kMantissaBits);
// A product of two floats has its unit at this exponent sum; its magnitude has 15 bits.
constexpr uint32_t kProductUnitExponent = 26;
constexpr uint32_t kProductRounding = 48;
constexpr uint32_t kProductMantissaShift = 4;
constexpr uint32_t kProductMagnitudeBits = 15;
constexpr uint32_t kProductAlignShift = 7;
// Coefficient magnitudes enter the product with 13 bits, their two lowest bits dropped.
constexpr uint32_t kCoefficientDroppedBits = 2;
constexpr uint32_t kCoefficientMagnitudeBits = 13;

// Scale factors: Y and YU in 13 bits, YU held within [544, 5120]; YL in 19 bits, six of them
// below YU's unit.
constexpr uint32_t kScaleBits = 13;
constexpr uint32_t kFastScaleMin = 544;
constexpr uint32_t kFastScaleMax = 5120;
constexpr uint32_t kSlowScaleBits = 19;
constexpr uint32_t kSlowScaleFraction = 6;
constexpr uint32_t kSlowScaleReset = 34816;
constexpr uint32_t kMultiplierShift = 5;  // YU moves by 2^-5 towards W
constexpr uint32_t kFastScaleDifferenceBits = 17;
constexpr uint32_t kSlowScaleDifferenceBits = 14;

// Speed control: AP in 10 bits; from 256 on the fast scale factor alone sets Y. The mix weight AL
// has 6 bits.
constexpr uint32_t kSpeedBits = 10;
constexpr uint32_t kSpeedFullyFast = 256;
constexpr uint32_t kMixWeightMax = 64;
constexpr uint32_t kMixWeightShift = 2;
constexpr uint32_t kMixBits = 14;
constexpr uint32_t kMixProductShift = 6;
constexpr uint32_t kSpeedTargetShift = 9;  // AP moves by 2^-4 towards 0 or 2
constexpr uint32_t kSpeedShift = 4;
constexpr uint32_t kSlowSignalScale = 1536;  // below it Y adapts fast
// DMS and DML, the short- and long-term means of F.
constexpr uint32_t kShortMeanBits = 12;
constexpr uint32_t kShortMeanTargetShift = 9;
constexpr uint32_t kShortMeanShift = 5;
constexpr uint32_t kLongMeanBits = 14;
constexpr uint32_t kLongMeanTargetShift = 11;
constexpr uint32_t kLongMeanShift = 7;
constexpr uint32_t kMeanComparisonBits = 15;
constexpr uint32_t kShortMeanScaleShift = 2;  // DML has two more fraction bits than DMS
constexpr uint32_t kMeanThresholdShift = 3;   // the means differ by 2^-3 of DML

// Predictor coefficients are 16-bit with 14 fraction bits.
constexpr uint32_t kPoleTwoLimit = 12288;   // |A2| <= 0.75
constexpr uint32_t kPoleOneMargin = 15360;  // |A1| <= 1 - 2^-4 - A2
constexpr uint32_t kToneThreshold = 53760;  // A2 below -0.71875 means a tone
constexpr uint32_t kPoleOneGain = 192;      // 3 * 2^-8
constexpr uint32_t kPoleOneLeakShift = 8;
constexpr uint32_t kPoleTwoGainBits = 17;
constexpr uint32_t kPoleTwoPartialGain = 16384;         // sgn p(k) sgn p(k-2), before 2^-7
constexpr uint32_t kPoleTwoCrossLimit = 8191;           // f(A1) = 4 A1 while |A1| <= 1/2
constexpr uint32_t kPoleTwoCrossNegativeLimit = 57345;  // ... and for negative A1
constexpr uint32_t kPoleTwoCrossNegativeClamp = 24577;  // f(A1) = -2 below it
constexpr uint32_t kPoleTwoCrossShift = 2;
constexpr uint32_t kPoleTwoLeakShift = 7;
constexpr uint32_t kZeroGain = 128;  // 2^-7
constexpr uint32_t kZeroLeakShift = 8;

// Transition detection: the threshold follows YL's integer part and five fraction bits, capped
// at an integer part of 9.
constexpr uint32_t kTransitionIntegerShift = 15;
constexpr uint32_t kTransitionFractionShift = 10;
constexpr uint32_t kTransitionFractionBits = 5;
constexpr uint32_t kTransitionIntegerCap = 9;
constexpr uint32_t kTransitionMantissaBase = 32;
constexpr uint32_t kTransitionCappedThreshold = 31U << 10;

// Annex A's uniform-PCM output is a 14-bit sample; two more bits make it 16-bit PCM.
constexpr int32_t kOutputMin = -8192;
constexpr int32_t kOutputMax = 8191;
constexpr int32_t kOutputScale = 4;

uint32_t toFloat(uint32_t sign, uint32_t magnitude) {
  const auto exponent = static_cast<uint32_t>(std::bit_width(magnitude));
  const uint32_t mantissa =
      magnitude == 0 ? kFloatOfZero : (magnitude << kMantissaBits) >> exponent;
  return (sign << kFloatSignShift) + (exponent << kMantissaBits) + mantissa;
}

uint32_t floatExponent(uint32_t value) {
  return (value >> kMantissaBits) & kExponentMask;
}

// FLOATA: the quantised difference in floating format.
uint32_t floatFromDifference(uint32_t difference) {
  return toFloat(difference >> kDifferenceMagnitudeBits, difference & kDifferenceMagnitudeMask);
}

// FLOATB: a reconstructed sample in floating format.
uint32_t floatFromSignal(uint32_t signal) {
  const bool negative = isNegative(signal, kWordBits);
  const uint32_t magnitude =
      negative ? negate(signal, kWordBits) & wordMask(kWordBits - 1) : signal;
  return toFloat(negative ? 1 : 0, magnitude);
}

// FMULT: a predictor coefficient times a value in floating format.
uint32_t multiply(uint32_t coefficient, uint32_t value) {
  const bool negative = isNegative(coefficient, kWordBits);
  const uint32_t dropped = coefficient >> kCoefficientDroppedBits;
  const uint32_t coefficientMagnitude = negative
                                            ? negate(dropped, kWordBits - kCoefficientDroppedBits) &
                                                  wordMask(kCoefficientMagnitudeBits)
                                            : dropped;
  const uint32_t coefficientFloat = toFloat(negative ? 1 : 0, coefficientMagnitude);

  const uint32_t exponent = floatExponent(coefficientFloat) + floatExponent(value);
  const uint32_t mantissa =
      ((coefficientFloat & kMantissaMask) * (value & kMantissaMask) + kProductRounding) >>
      kProductMantissaShift;
  const uint32_t aligned = mantissa << kProductAlignShift;
  const uint32_t magnitude =
      exponent <= kProductUnitExponent
          ? aligned >> (kProductUnitExponent - exponent)
          : (aligned << (exponent - kProductUnitExponent)) & wordMask(kProductMagnitudeBits);
  const bool productNegative = ((coefficientFloat ^ value) >> kFloatSignShift) != 0;
  return productNegative ? negate(magnitude, kWordBits) : magnitude;
}

uint32_t codeMagnitude(uint32_t code) {
  return (code >> kCodeSignShift) == 0 ? code : kCodeMask - code;
}

// RECONST, ADDA, ANTILOG: the quantised difference for a code at the scale Y.
uint32_t quantizedDifference(uint32_t code, uint32_t scale) {
  const uint32_t logDifference =
      (kLogDifference[codeMagnitude(code)] + (scale >> kScaleToLogShift)) & wordMask(kLogBits);
  const bool belowOne = (logDifference >> kLogBelowOneShift) != 0;
  const uint32_t exponent = (logDifference >> kLogMantissaBits) & kExponentMask;
  const uint32_t mantissa = (1U << kLogMantissaBits) + (logDifference & wordMask(kLogMantissaBits));
  const uint32_t magnitude =
      belowOne ? 0 : (mantissa << kLogMantissaBits) >> (kLinearShift - exponent);
  return ((code >> kCodeSignShift) << kDifferenceMagnitudeBits) + magnitude;
}

// ADDB and ADDC add the quantised difference as a two's complement word.
uint32_t wordFromDifference(uint32_t difference) {
  const uint32_t magnitude = difference & kDifferenceMagnitudeMask;
  return (difference >> kDifferenceMagnitudeBits) == 0 ? magnitude : negate(magnitude, kWordBits);
}

int32_t signedFromWord(uint32_t word) {
  const auto value = static_cast<int32_t>(word);
  return isNegative(word, kWordBits) ? value - static_cast<int32_t>(1U << kWordBits) : value;
}

// FILTA to FILTD: current moves by 2^-shift of its distance to target; the distance is formed
// in differenceBits and the sum wraps in resultBits.
uint32_t approach(uint32_t current, uint32_t target, uint32_t differenceBits, uint32_t shift,
                  uint32_t resultBits) {
  const uint32_t difference = (target + negate(current, differenceBits)) & wordMask(differenceBits);
  const uint32_t step = shiftWithSign(difference, differenceBits, shift, resultBits);
  return (current + step) & wordMask(resultBits);
}

// FILTE: the slow scale factor follows the fast one by 2^-6.
uint32_t slowScaleToward(uint32_t slowScale, uint32_t fastScale) {
  const uint32_t negatedShare = ((1U << (kSlowScaleBits + 1)) - slowScale) >> kSlowScaleFraction;
  const uint32_t difference = (fastScale + negatedShare) & wordMask(kSlowScaleDifferenceBits);
  const uint32_t step = shiftWithSign(difference, kSlowScaleDifferenceBits, 0, kSlowScaleBits);
  return (slowScale + step) & wordMask(kSlowScaleBits);
}

// A coefficient's leak, minus 2^-shift of itself.
uint32_t leak(uint32_t coefficient, uint32_t shift) {
  return negate(shiftWithSign(coefficient, kWordBits, shift, kWordBits), kWordBits);
}

// A sign-sign gain: +gain when the signs agree, -gain when they differ.
uint32_t signedGain(uint32_t gain, uint32_t signsDiffer) {
  return signsDiffer == 0 ? gain : negate(gain, kWordBits);
}

// f(A1) in the second pole's update: 4 A1, held within +-2.
uint32_t poleOneCrossTerm(uint32_t poleOne) {
  if (!isNegative(poleOne, kWordBits)) {
    return std::min(poleOne, kPoleTwoCrossLimit) << kPoleTwoCrossShift;
  }
  return poleOne >= kPoleTwoCrossNegativeLimit
             ? (poleOne << kPoleTwoCrossShift) & wordMask(kPoleTwoGainBits)
             : kPoleTwoCrossNegativeClamp << kPoleTwoCrossShift;
}

// LIMC, LIMD: holds a coefficient within [lower, upper].
uint32_t limitCoefficient(uint32_t coefficient, uint32_t upper, uint32_t lower) {
  if (isNegative(coefficient, kWordBits)) return std::max(coefficient, lower);
  return std::min(coefficient, upper);
}

// TONE: A2 below -0.71875.
bool showsTone(uint32_t poleTwo) {
  return isNegative(poleTwo, kWordBits) && poleTwo < kToneThreshold;
}

}  // namespace

CG726Decoder::CG726Decoder() {
  reset();
}

void CG726Decoder::reset() {
  fastScale_ = kFastScaleMin;
  slowScale_ = kSlowScaleReset;
  shortMean_ = 0;
  longMean_ = 0;
  speedControl_ = 0;
  poles_.fill(0);
  zeros_.fill(0);
  pastDifferences_.fill(kFloatOfZero);
  pastReconstructed_.fill(kFloatOfZero);
  pastPartialSigns_.fill(0);
  toneDetected_ = false;
}

std::size_t CG726Decoder::decode(std::span<const uint8_t> codes, int16_t* pcm) {
  int16_t* out = pcm;
  for (const uint8_t byte : codes) {
    *out++ = decodeCode(static_cast<uint32_t>(byte) >> kCodeBits);
    *out++ = decodeCode(byte & kCodeMask);
  }
  return static_cast<std::size_t>(out - pcm);
}

int16_t CG726Decoder::decodeCode(uint32_t code) {
  const Prediction prediction = predict();
  const uint32_t scale = mixedScale();
  const uint32_t difference = quantizedDifference(code, scale);
  const uint32_t differenceWord = wordFromDifference(difference);
  const uint32_t reconstructed = (differenceWord + prediction.signal) & kWordMask;
  const uint32_t partial = (differenceWord + prediction.zeroPart) & kWordMask;
  const uint32_t partialSign = partial >> (kWordBits - 1);

  const bool transition = transitionDetected(difference);
  const uint32_t magnitude = codeMagnitude(code);
  adaptScale(magnitude, scale);
  const bool tone = adaptPoles(partialSign, partial == 0);
  adaptZeros(difference);
  adaptSpeed(magnitude, scale, tone, transition);
  toneDetected_ = tone && !transition;
  if (transition) forgetPredictor();
  remember(difference, reconstructed, partialSign);

  // LIMO: the reconstructed sample limited to 14 bits is Annex A's uniform-PCM output.
  const int32_t sample = std::clamp(signedFromWord(reconstructed), kOutputMin, kOutputMax);
  return static_cast<int16_t>(sample * kOutputScale);
}

// FMULT and ACCUM: SEZ and SE are halves of the 16-bit sums, sign-extended for ADDB and ADDC.
CG726Decoder::Prediction CG726Decoder::predict() const {
  uint32_t zeroSum = 0;
  for (std::size_t i = 0; i < kZeroCount; ++i) {
    zeroSum = (zeroSum + multiply(zeros_[i], pastDifferences_[i])) & kWordMask;
  }
  uint32_t sum = zeroSum;
  for (std::size_t i = 0; i < kPoleCount; ++i) {
    sum = (sum + multiply(poles_[i], pastReconstructed_[i])) & kWordMask;
  }
  return {shiftWithSign(zeroSum, kWordBits, 1, kWordBits),
          shiftWithSign(sum, kWordBits, 1, kWordBits)};
}

// LIMA and MIX. The product is formed on the magnitude of the difference, so it rounds towards
// zero, and YL enters with its integer part only.
uint32_t CG726Decoder::mixedScale() const {
  const uint32_t weight =
      speedControl_ >= kSpeedFullyFast ? kMixWeightMax : speedControl_ >> kMixWeightShift;
  const uint32_t slow = slowScale_ >> kSlowScaleFraction;
  const uint32_t difference = (fastScale_ + negate(slow, kMixBits)) & wordMask(kMixBits);
  const bool negative = isNegative(difference, kMixBits);
  const uint32_t differenceMagnitude =
      negative ? negate(difference, kMixBits) & wordMask(kMixBits - 1) : difference;
  const uint32_t productMagnitude = (differenceMagnitude * weight) >> kMixProductShift;
  const uint32_t product = negative ? negate(productMagnitude, kMixBits) : productMagnitude;
  return (slow + product) & wordMask(kScaleBits);
}

// TRANS: after a tone, a difference far above what the slow scale factor expects.
bool CG726Decoder::transitionDetected(uint32_t difference) const {
  const uint32_t integerPart = slowScale_ >> kTransitionIntegerShift;
  const uint32_t fraction =
      (slowScale_ >> kTransitionFractionShift) & wordMask(kTransitionFractionBits);
  const uint32_t threshold = integerPart > kTransitionIntegerCap
                                 ? kTransitionCappedThreshold
                                 : (kTransitionMantissaBase + fraction) << integerPart;
  const uint32_t differenceThreshold = (threshold + (threshold >> 1)) >> 1;
  return toneDetected_ && (difference & kDifferenceMagnitudeMask) > differenceThreshold;
}

// FUNCTW, FILTD, LIMB, FILTE: YU follows Y and W, YL follows YU.
void CG726Decoder::adaptScale(uint32_t magnitude, uint32_t scale) {
  const uint32_t fastScale = approach(scale, kScaleMultiplier[magnitude] << kMultiplierShift,
                                      kFastScaleDifferenceBits, kMultiplierShift, kScaleBits);
  fastScale_ = std::clamp(fastScale, kFastScaleMin, kFastScaleMax);
  slowScale_ = slowScaleToward(slowScale_, fastScale_);
}

// UPA2, LIMC, UPA1, LIMD, TONE: returns whether the new A2 shows a tone.
bool CG726Decoder::adaptPoles(uint32_t partialSign, bool partialIsZero) {
  const uint32_t poleOne = poles_[0];
  const uint32_t poleTwo = poles_[1];
  const uint32_t differsFromLast = partialSign ^ pastPartialSigns_[0];
  const uint32_t differsFromSecondLast = partialSign ^ pastPartialSigns_[1];

  // A2 gains sgn p(k) sgn p(k-2) - f(A1) sgn p(k) sgn p(k-1), scaled by 2^-7.
  const uint32_t secondTerm = differsFromSecondLast != 0
                                  ? negate(kPoleTwoPartialGain, kPoleTwoGainBits)
                                  : kPoleTwoPartialGain;
  const uint32_t crossTerm = poleOneCrossTerm(poleOne);
  const uint32_t signedCross =
      differsFromLast != 0 ? crossTerm : negate(crossTerm, kPoleTwoGainBits);
  const uint32_t gainSum = (secondTerm + signedCross) & wordMask(kPoleTwoGainBits);
  const uint32_t poleTwoGain =
      partialIsZero ? 0 : shiftWithSign(gainSum, kPoleTwoGainBits, kPoleTwoLeakShift, kWordBits);
  const uint32_t newPoleTwo =
      limitCoefficient((poleTwo + poleTwoGain + leak(poleTwo, kPoleTwoLeakShift)) & kWordMask,
                       kPoleTwoLimit, negate(kPoleTwoLimit, kWordBits));

  // A1 gains 3 * 2^-8 sgn p(k) sgn p(k-1) and stays within 1 - 2^-4 - A2 of zero.
  const uint32_t poleOneGain = partialIsZero ? 0 : signedGain(kPoleOneGain, differsFromLast);
  const uint32_t upper = (kPoleOneMargin + negate(newPoleTwo, kWordBits)) & kWordMask;
  const uint32_t lower = (newPoleTwo + negate(kPoleOneMargin, kWordBits)) & kWordMask;
  poles_[0] = limitCoefficient(
      (poleOne + poleOneGain + leak(poleOne, kPoleOneLeakShift)) & kWordMask, upper, lower);
  poles_[1] = newPoleTwo;
  return showsTone(newPoleTwo);
}

// XOR, UPB: each zero gains 2^-7 sgn dq(k) sgn dq(k-i), nothing when dq(k) is zero.
void CG726Decoder::adaptZeros(uint32_t difference) {
  const bool differenceIsZero = (difference & kDifferenceMagnitudeMask) == 0;
  const uint32_t sign = difference >> kDifferenceMagnitudeBits;
  for (std::size_t i = 0; i < kZeroCount; ++i) {
    const uint32_t signsDiffer = sign ^ (pastDifferences_[i] >> kFloatSignShift);
    const uint32_t gain = differenceIsZero ? 0 : signedGain(kZeroGain, signsDiffer);
    zeros_[i] = (zeros_[i] + gain + leak(zeros_[i], kZeroLeakShift)) & kWordMask;
  }
}

// FUNCTF, FILTA, FILTB, SUBTC, FILTC, TRIGA: AP heads for fast adaptation unless the signal is
// steady, and a transition sets it to fast at once.
void CG726Decoder::adaptSpeed(uint32_t magnitude, uint32_t scale, bool tone, bool transition) {
  const uint32_t weight = kSpeedWeight[magnitude];
  shortMean_ = approach(shortMean_, weight << kShortMeanTargetShift, kShortMeanBits + 1,
                        kShortMeanShift, kShortMeanBits);
  longMean_ = approach(longMean_, weight << kLongMeanTargetShift, kLongMeanBits + 1, kLongMeanShift,
                       kLongMeanBits);

  const uint32_t meanDifference =
      ((shortMean_ << kShortMeanScaleShift) + negate(longMean_, kMeanComparisonBits)) &
      wordMask(kMeanComparisonBits);
  const uint32_t meanDistance =
      isNegative(meanDifference, kMeanComparisonBits)
          ? negate(meanDifference, kMeanComparisonBits) & wordMask(kMeanComparisonBits - 1)
          : meanDifference;
  const bool steady =
      scale >= kSlowSignalScale && meanDistance < (longMean_ >> kMeanThresholdShift) && !tone;
  const uint32_t target = steady ? 0 : 1U << kSpeedTargetShift;
  const uint32_t updated = approach(speedControl_, target, kSpeedBits + 1, kSpeedShift, kSpeedBits);
  speedControl_ = transition ? kSpeedFullyFast : updated;
}

// TRIGB: a transition clears the predictor.
void CG726Decoder::forgetPredictor() {
  poles_.fill(0);
  zeros_.fill(0);
}

void CG726Decoder::remember(uint32_t difference, uint32_t reconstructed, uint32_t partialSign) {
  std::shift_right(pastDifferences_.begin(), pastDifferences_.end(), 1);
  pastDifferences_[0] = floatFromDifference(difference);
  std::shift_right(pastReconstructed_.begin(), pastReconstructed_.end(), 1);
  pastReconstructed_[0] = floatFromSignal(reconstructed);
  std::shift_right(pastPartialSigns_.begin(), pastPartialSigns_.end(), 1);
  pastPartialSigns_[0] = partialSign;
}

}  // namespace pocketeye
