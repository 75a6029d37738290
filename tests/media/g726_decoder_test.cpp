#include "media/g726_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "media/g726_reference.h"
#include "support/case_name.h"

namespace pocketeye {
namespace {

using testing::decodeWithFfmpeg;
using testing::encodeWithFfmpeg;
using testing::G726Packing;

using Samples = std::vector<int16_t>;
using Codes = std::vector<uint8_t>;

constexpr double kSampleRate = 8000;
constexpr std::size_t kSignalLength = 4 * 8000;  // four seconds
// Our output is the 14-bit uniform-PCM sample times 4.
constexpr int16_t kOutputMax = 8191 * 4;
constexpr int16_t kOutputMin = -8192 * 4;
constexpr int16_t kOutputStep = 4;

// FFmpeg mixes the scale factors as floor((YL + (YU - YL / 64) * AL) / 64): it keeps the six
// fraction bits of YL and floors the sum, where the recommendation adds the product, rounded
// towards zero, to the integer part of YL. With this in place of our mix the two decoders must
// agree on every sample inside the 14-bit output range.
class CFfmpegMixG726Decoder : public CG726Decoder {
 protected:
  uint32_t mixedScale() const override {
    const int64_t weight = speedControl() >= 256 ? 64 : speedControl() >> 2;
    const int64_t slow = slowScale();
    const int64_t difference = static_cast<int64_t>(fastScale()) - (slow >> 6);
    return static_cast<uint32_t>((slow + difference * weight) >> 6);
  }
};

Samples decodeWith(CG726Decoder& decoder, const Codes& codes) {
  Samples pcm(codes.size() * 2);
  EXPECT_EQ(decoder.decode(codes, pcm.data()), pcm.size());
  return pcm;
}

Samples decodeFresh(const Codes& codes) {
  CG726Decoder decoder;
  return decodeWith(decoder, codes);
}

template <typename Wave>
Samples synthesize(Wave wave) {
  Samples samples(kSignalLength);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(wave(static_cast<double>(i) / kSampleRate)));
  }
  return samples;
}

Samples sine(double frequency, double amplitude) {
  return synthesize(
      [=](double t) { return amplitude * std::sin(2 * std::numbers::pi * frequency * t); });
}

Samples tone() {
  return sine(1000, 12000);
}

Samples fullScaleTone() {
  return sine(300, 32767);
}

Samples sweep() {
  constexpr double kStart = 100;
  constexpr double kEnd = 3800;
  constexpr double kDuration = kSignalLength / kSampleRate;
  return synthesize([](double t) {
    const double phase = kStart * t + (kEnd - kStart) / (2 * kDuration) * t * t;
    return 10000 * std::sin(2 * std::numbers::pi * phase);
  });
}

// The answer tone of modems, 2100 Hz with a phase reversal every 450 ms: what the tone and
// transition detectors are for.
Samples phaseReversedTone() {
  return synthesize([](double t) {
    const bool reversed = static_cast<int>(t / 0.45) % 2 == 1;
    return (reversed ? -6000 : 6000) * std::sin(2 * std::numbers::pi * 2100 * t);
  });
}

Samples silence() {
  return Samples(kSignalLength, 0);
}

Samples noise() {
  std::mt19937 generator(7);
  std::normal_distribution<double> distribution(0, 3000);
  return synthesize([&](double) { return std::clamp(distribution(generator), -32768.0, 32767.0); });
}

// Every code at random except the two largest magnitudes: those drive the predictor's sum past
// its 16-bit word, where FFmpeg's arithmetic no longer wraps as the recommendation's does.
Codes randomCodesBelowTheLargest() {
  constexpr uint32_t kLargestMagnitude = 7;
  std::mt19937 generator(1);
  const auto code = [&] {
    const uint32_t drawn = generator() % 16;
    const uint32_t magnitude = drawn < 8 ? drawn : 15 - drawn;
    return magnitude < kLargestMagnitude ? drawn : drawn ^ 1U;
  };
  Codes codes(kSignalLength / 2);
  for (uint8_t& byte : codes)
    byte = static_cast<uint8_t>((code() << 4) | code());
  return codes;
}

struct Signal {
  const char* name;
  Codes (*codes)();
};

void PrintTo(const Signal& signal, std::ostream* out) {
  *out << signal.name;
}

std::string signalName(const ::testing::TestParamInfo<Signal>& info) {
  return info.param.name;
}

template <Samples (*make)()>
Codes encoded() {
  return encodeWithFfmpeg(make());
}

double signalToErrorDb(const Samples& reference, const Samples& decoded) {
  double signal = 0;
  double error = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double difference = static_cast<double>(reference[i]) - decoded[i];
    signal += static_cast<double>(reference[i]) * reference[i];
    error += difference * difference;
  }
  return error == 0 ? INFINITY : 10 * std::log10(signal / error);
}

bool atOutputLimit(int16_t sample) {
  return sample == kOutputMax || sample == kOutputMin;
}

// The bitstreams, most of them made by FFmpeg's G.726 encoder from a signal, are decoded by
// FFmpeg's decoder and by ours.
class G726AgainstFfmpeg : public ::testing::TestWithParam<Signal> {
 protected:
  void SetUp() override {
    codes_ = GetParam().codes();
    ASSERT_EQ(codes_.size(), kSignalLength / 2);
    ffmpeg_ = decodeWithFfmpeg(codes_, G726Packing::kHighNibbleFirst);
    ASSERT_EQ(ffmpeg_.size(), kSignalLength);
  }

  Codes codes_;
  Samples ffmpeg_;
};

// FFmpeg's output is the reconstructed sample times 4 without the 14-bit limit, so beyond it
// the product leaves the 16-bit range and wraps. Everywhere else the samples are identical.
TEST_P(G726AgainstFfmpeg, IdenticalWithFfmpegsMixOfTheScaleFactors) {
  CFfmpegMixG726Decoder decoder;
  const Samples ours = decodeWith(decoder, codes_);
  std::size_t atLimit = 0;
  std::size_t unexplained = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i] % kOutputStep, 0) << "sample " << i;
    if (atOutputLimit(ours[i])) ++atLimit;
    if (ours[i] != ffmpeg_[i] && !atOutputLimit(ours[i]) && unexplained++ == 0) {
      ADD_FAILURE() << "first difference at sample " << i << ": ours " << ours[i] << ", FFmpeg "
                    << ffmpeg_[i];
    }
  }
  EXPECT_EQ(unexplained, 0U);
  RecordProperty("samples_at_output_limit", static_cast<int>(atLimit));
}

// With the recommendation's mix our scale factor can sit one step apart from FFmpeg's, so some
// samples differ, but both decode the same bitstream to nearly the same sound.
TEST_P(G726AgainstFfmpeg, CloseToFfmpegWithTheRecommendationsMix) {
  const Samples ours = decodeFresh(codes_);
  const auto differing = std::inner_product(ours.begin(), ours.end(), ffmpeg_.begin(), 0,
                                            std::plus<>(), std::not_equal_to<>());
  const double agreementDb = signalToErrorDb(ffmpeg_, ours);
  RecordProperty("differing_samples", differing);
  RecordProperty("agreement_db", std::to_string(agreementDb));
  EXPECT_GE(agreementDb, 30.0);
}

constexpr std::array kSignals = {
    Signal{"Tone", encoded<tone>},
    Signal{"Sweep", encoded<sweep>},
    Signal{"Silence", encoded<silence>},
    Signal{"Noise", encoded<noise>},
    Signal{"PhaseReversedTone", encoded<phaseReversedTone>},
};

INSTANTIATE_TEST_SUITE_P(Signals, G726AgainstFfmpeg, ::testing::ValuesIn(kSignals), signalName);

// A full-scale tone and random codes overload the coder: our output holds at the 14-bit limit
// where FFmpeg's wraps, and that is the only difference.
class G726AgainstFfmpegInOverload : public G726AgainstFfmpeg {};

TEST_P(G726AgainstFfmpegInOverload, DiffersOnlyWhereOurOutputHoldsAtTheLimit) {
  CFfmpegMixG726Decoder decoder;
  const Samples ours = decodeWith(decoder, codes_);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (ours[i] == ffmpeg_[i]) continue;
    ++differing;
    ASSERT_TRUE(atOutputLimit(ours[i]))
        << "sample " << i << ": ours " << ours[i] << ", FFmpeg " << ffmpeg_[i];
  }
  EXPECT_GT(differing, 0U);
}

INSTANTIATE_TEST_SUITE_P(Signals, G726AgainstFfmpegInOverload,
                         ::testing::Values(Signal{"FullScaleTone", encoded<fullScaleTone>},
                                           Signal{"RandomCodes", randomCodesBelowTheLargest}),
                         signalName);

TEST(G726FfmpegReference, LowNibbleFirstIsTheOtherOrder) {
  const Codes codes = encodeWithFfmpeg(tone());
  Codes swapped = codes;
  for (uint8_t& byte : swapped)
    byte = static_cast<uint8_t>((byte << 4) | (byte >> 4));
  const Samples highFirst = decodeWithFfmpeg(codes, G726Packing::kHighNibbleFirst);
  EXPECT_EQ(decodeWithFfmpeg(swapped, G726Packing::kLowNibbleFirst), highFirst);
  EXPECT_NE(decodeWithFfmpeg(codes, G726Packing::kLowNibbleFirst), highFirst);
}

struct KnownAnswer {
  const char* what;
  Codes codes;
  Samples pcm;
};

// Worked from the recommendation's blocks, starting from the reset state (Y = 544). While the
// predictor's products stay below one unit the estimate is 0, so each sample is 4 times the
// quantised difference: DQL = DQLN(|I|) + Y / 4 gives 2^(DQL / 128) as 2^e * (1 + m / 128),
// truncated.
class G726KnownAnswers : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(G726KnownAnswers, DecodesToTheWorkedValues) {
  EXPECT_EQ(decodeFresh(GetParam().codes), GetParam().pcm) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    FromReset, G726KnownAnswers,
    ::testing::Values(
        // Code 7: DQL = 425 + 136 = 561, 2^4 * (1 + 49/128) = 22.1. Code 0 adds nothing.
        KnownAnswer{"the high nibble comes first", {0x70}, {88, 0}},
        KnownAnswer{"the low nibble comes second", {0x07}, {0, 88}},
        // Code 8 is -7 and code 15 is the negative zero.
        KnownAnswer{"negative codes count down from 15", {0x8F}, {-88, 0}},
        // Codes 4, 6, 4, 2: Y = 544, 545 + (94 * 8 >> 6) = 556, 550 + (343 * 15 >> 6) = 630,
        // 553 + (169 * 22 >> 6) = 611; DQL = 409, 512, 430, 287; DQ = 9.6, 16, 10.9, 4.97.
        // FFmpeg's mix makes the third Y 631 and decodes the last code to 20.
        KnownAnswer{"the mix truncates", {0x46, 0x42}, {36, 64, 40, 16}}),
    [](const auto& row) { return caseName(row.param.what); });

// Zero differences, of either sign, never move the predictor: silence stays silence.
class G726ZeroCodes : public ::testing::TestWithParam<uint8_t> {};

TEST_P(G726ZeroCodes, StaySilent) {
  const Samples pcm = decodeFresh(Codes(kSignalLength / 2, GetParam()));
  EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t sample) { return sample == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Patterns, G726ZeroCodes, ::testing::Values(0x00, 0xFF, 0x0F, 0xF0),
                         [](const auto& row) {
                           return caseName("byte " + std::to_string(row.param));
                         });

TEST(G726Decoder, ResetRestartsFromTheInitialState) {
  const Codes first = encodeWithFfmpeg(tone());
  const Codes second = encodeWithFfmpeg(noise());
  const Samples fresh = decodeFresh(second);

  CG726Decoder continued;
  decodeWith(continued, first);
  EXPECT_NE(decodeWith(continued, second), fresh) << "the state carries over without a reset";

  CG726Decoder restarted;
  decodeWith(restarted, first);
  restarted.reset();
  EXPECT_EQ(decodeWith(restarted, second), fresh);
}

// The recorder sends audio in chunks; the state runs on from one to the next, and an empty
// chunk leaves it alone.
TEST(G726Decoder, ChunksDecodeLikeOneStream) {
  constexpr std::size_t kChunkBytes = 160;
  const Codes codes = encodeWithFfmpeg(sweep());
  CG726Decoder decoder;
  Samples pieces;
  for (std::size_t start = 0; start < codes.size(); start += kChunkBytes) {
    const Codes chunk(codes.begin() + static_cast<std::ptrdiff_t>(start),
                      codes.begin() + static_cast<std::ptrdiff_t>(start + kChunkBytes));
    const Samples pcm = decodeWith(decoder, chunk);
    ASSERT_EQ(pcm.size(), 2 * kChunkBytes);
    pieces.insert(pieces.end(), pcm.begin(), pcm.end());
    EXPECT_EQ(decoder.decode({}, nullptr), 0U);
  }
  EXPECT_EQ(pieces, decodeFresh(codes));
}

TEST(G726Decoder, EmptyInputWritesNothing) {
  CG726Decoder decoder;
  std::array<int16_t, 2> pcm = {7, 7};
  EXPECT_EQ(decoder.decode({}, pcm.data()), 0U);
  EXPECT_EQ(pcm, (std::array<int16_t, 2>{7, 7}));
}

}  // namespace
}  // namespace pocketeye
