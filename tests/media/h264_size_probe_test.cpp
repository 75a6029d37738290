#include "media/h264_size_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "media/bit_writer.h"
#include "media/pattern_encoder.h"

namespace pocketeye {
namespace {

using testing::BitWriter;
using testing::EncoderSettings;

constexpr std::array<uint8_t, 4> kStartCode = {0, 0, 0, 1};

// Where the first sequence parameter set's NAL header lies in a byte stream.
std::size_t spsHeaderOffset(const std::vector<uint8_t>& stream) {
  for (std::size_t at = 0; at + 5 <= stream.size(); ++at) {
    if (std::equal(kStartCode.begin(), kStartCode.end(), stream.begin() + static_cast<long>(at)) &&
        (stream[at + 4] & 0x1F) == 7) {
      return at + 4;
    }
  }
  ADD_FAILURE() << "no sequence parameter set";
  return stream.size();
}

// --- Pictures of our own encoder -------------------------------------------------------------

struct EncodedCase {
  std::string name;
  int width;
  int height;
  std::string pixelFormat;
  std::map<std::string, std::string> options;
  int profile;  // what the stream must use for the case to test what it says
};

std::map<std::string, std::string> x264(const std::string& preset, const std::string& params = "") {
  std::map<std::string, std::string> options = {{"preset", preset}, {"tune", "zerolatency"}};
  if (!params.empty()) options["x264-params"] = params;
  return options;
}

class H264ProbeOfEncodedPicture : public ::testing::TestWithParam<EncodedCase> {
 protected:
  std::vector<uint8_t> keyPicture() const {
    const EncodedCase& c = GetParam();
    return testing::encodeKeyPicture(
        EncoderSettings{"libx264", c.width, c.height, c.pixelFormat, c.options});
  }
};

TEST_P(H264ProbeOfEncodedPicture, GivesTheCroppedSize) {
  const std::vector<uint8_t> picture = keyPicture();
  ASSERT_EQ(picture[spsHeaderOffset(picture) + 1], GetParam().profile);
  const std::optional<PictureSize> size = probeH264PictureSize(picture);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PictureSize{GetParam().width, GetParam().height}));
}

TEST_P(H264ProbeOfEncodedPicture, CutShortFailsOrGivesTheRightSize) {
  const std::vector<uint8_t> picture = keyPicture();
  const std::size_t header = spsHeaderOffset(picture);
  const PictureSize expected{GetParam().width, GetParam().height};
  std::size_t shortestGood = picture.size();
  for (std::size_t length = 0; length <= picture.size(); ++length) {
    const auto size = probeH264PictureSize(std::span(picture).first(length));
    if (length <= header + 1) {
      EXPECT_FALSE(size.has_value()) << "cut at " << length;
    }
    if (size) {
      EXPECT_EQ(*size, expected) << "cut at " << length;
      shortestGood = std::min(shortestGood, length);
    }
  }
  // The cuts inside the sequence parameter set ran out of data.
  EXPECT_GT(shortestGood, header + 4);
}

TEST_P(H264ProbeOfEncodedPicture, CorruptedBytesNeverGiveAnUnboundedSize) {
  std::vector<uint8_t> picture = keyPicture();
  const std::size_t header = spsHeaderOffset(picture);
  for (std::size_t at = header; at < std::min(picture.size(), header + 24); ++at) {
    for (const uint8_t mask : std::array<uint8_t, 3>{0x01, 0x10, 0xFF}) {
      picture[at] ^= mask;
      if (const auto size = probeH264PictureSize(picture)) {
        EXPECT_TRUE(isPlausiblePictureSize(size->width, size->height));
      }
      picture[at] ^= mask;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Libx264, H264ProbeOfEncodedPicture,
    ::testing::Values(EncodedCase{"Baseline352x240", 352, 240, "yuv420p", x264("ultrafast"), 66},
                      EncodedCase{"High100x76Cropped", 100, 76, "yuv420p", x264("medium"), 100},
                      EncodedCase{"High1920x1080", 1920, 1080, "yuv420p", x264("veryfast"), 100},
                      EncodedCase{"Baseline1024x768", 1024, 768, "yuv420p", x264("ultrafast"), 66},
                      EncodedCase{"High422Odd98x75", 98, 75, "yuv422p", x264("medium"), 122},
                      EncodedCase{"High444Odd99x75", 99, 75, "yuv444p", x264("medium"), 244},
                      EncodedCase{"High10At178x100", 178, 100, "yuv420p10le", x264("medium"), 110},
                      EncodedCase{"MonochromeOdd99x75", 99, 75, "gray", x264("medium"), 100},
                      EncodedCase{"InterlacedHigh100x76", 100, 76, "yuv420p",
                                  x264("medium", "interlaced=1"), 100}),
    [](const auto& testCase) { return testCase.param.name; });

// --- Sequence parameter sets written field by field ------------------------------------------

struct Sps {
  uint32_t profile = 100;
  uint32_t chromaFormat = 1;
  bool separatePlanes = false;
  uint32_t lumaDepthMinus8 = 0;
  uint32_t chromaDepthMinus8 = 0;
  // One entry per scaling list; absent lists are empty, present ones hold their delta_scale
  // values.
  std::vector<std::vector<int32_t>> scalingLists;
  uint32_t pocType = 0;
  std::vector<int32_t> refFrameOffsets;  // pic_order_cnt_type 1
  uint32_t widthInMbs = 120;
  uint32_t heightInMapUnits = 68;
  bool frameMbsOnly = true;
  std::array<uint32_t, 4> crop = {0, 0, 0, 0};  // left, right, top, bottom
};

bool carriesChromaFields(uint32_t profile) {
  return profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 ||
         profile == 144;
}

std::vector<uint8_t> rawSps(const Sps& sps) {
  BitWriter writer;
  writer.bits(sps.profile, 8).bits(0, 8).bits(40, 8).unsignedGolomb(0);
  if (carriesChromaFields(sps.profile)) {
    writer.unsignedGolomb(sps.chromaFormat);
    if (sps.chromaFormat == 3) writer.flag(sps.separatePlanes);
    writer.unsignedGolomb(sps.lumaDepthMinus8).unsignedGolomb(sps.chromaDepthMinus8).flag(false);
    writer.flag(!sps.scalingLists.empty());
    for (const auto& deltas : sps.scalingLists) {
      writer.flag(!deltas.empty());
      for (const int32_t delta : deltas)
        writer.signedGolomb(delta);
    }
  }
  writer.unsignedGolomb(0).unsignedGolomb(sps.pocType);  // log2_max_frame_num_minus4
  if (sps.pocType == 0) writer.unsignedGolomb(2);
  if (sps.pocType == 1) {
    writer.flag(false).signedGolomb(-3).signedGolomb(5);
    writer.unsignedGolomb(static_cast<uint32_t>(sps.refFrameOffsets.size()));
    for (const int32_t offset : sps.refFrameOffsets)
      writer.signedGolomb(offset);
  }
  writer.unsignedGolomb(1).flag(false);  // max_num_ref_frames, gaps
  writer.unsignedGolomb(sps.widthInMbs - 1).unsignedGolomb(sps.heightInMapUnits - 1);
  writer.flag(sps.frameMbsOnly);
  if (!sps.frameMbsOnly) writer.flag(true);
  writer.flag(true);  // direct_8x8_inference_flag
  const bool cropped = sps.crop != std::array<uint32_t, 4>{0, 0, 0, 0};
  writer.flag(cropped);
  if (cropped) {
    for (const uint32_t offset : sps.crop)
      writer.unsignedGolomb(offset);
  }
  writer.flag(false).trailingBits();  // vui_parameters_present_flag
  return writer.bytes();
}

std::vector<uint8_t> byteStream(const std::vector<uint8_t>& rawPayload) {
  std::vector<uint8_t> stream = {0, 0, 0, 1, 0x09, 0xF0,  // access unit delimiter
                                 0, 0, 0, 1, 0x67};
  const std::vector<uint8_t> escaped = testing::escapeNalPayload(rawPayload);
  stream.insert(stream.end(), escaped.begin(), escaped.end());
  stream.insert(stream.end(), {0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80});  // a picture parameter set
  return stream;
}

// 16 deltas for a 4x4 list, 64 for an 8x8 one, none of them ending the list.
std::vector<int32_t> fullList(std::size_t size) {
  std::vector<int32_t> deltas;
  for (std::size_t j = 0; j < size; ++j)
    deltas.push_back(j % 2 == 0 ? 3 : -2);
  return deltas;
}

struct HandmadeCase {
  std::string name;
  Sps sps;
  PictureSize expected;
};

class H264ProbeOfHandmadeSps : public ::testing::TestWithParam<HandmadeCase> {};

TEST_P(H264ProbeOfHandmadeSps, GivesTheCroppedSize) {
  const std::optional<PictureSize> size = probeH264PictureSize(byteStream(rawSps(GetParam().sps)));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, GetParam().expected);
}

Sps withScalingLists() {
  Sps sps;
  sps.crop = {0, 0, 0, 4};
  // A full 4x4 list; an absent one; one whose first delta (-8) makes nextScale 0, which
  // selects the default list and ends it; one with the extreme deltas; a full 8x8 list; an 8x8 list
  // ended by nextScale 0 after six deltas (8+4-5+1+2+6 = 16, then -16).
  sps.scalingLists = {fullList(16), {}, {-8},         fullList(16),
                      {},           {}, fullList(64), {4, -5, 1, 2, 6, -16}};
  return sps;
}

Sps chroma444WithTwelveLists() {
  Sps sps;
  sps.profile = 244;
  sps.chromaFormat = 3;
  sps.widthInMbs = 7;
  sps.heightInMapUnits = 5;
  sps.crop = {1, 0, 2, 3};  // crop units of 1 x 1
  sps.scalingLists.assign(12, {});
  sps.scalingLists[9] = fullList(64);
  sps.scalingLists[11] = fullList(64);
  return sps;
}

Sps separatePlanes() {
  Sps sps = chroma444WithTwelveLists();
  sps.separatePlanes = true;
  sps.frameMbsOnly = false;
  sps.crop = {1, 2, 1, 0};  // crop units of 1 x 2
  return sps;
}

Sps chroma422Fields() {
  Sps sps;
  sps.profile = 122;
  sps.chromaFormat = 2;
  sps.lumaDepthMinus8 = 2;
  sps.chromaDepthMinus8 = 2;
  sps.frameMbsOnly = false;
  sps.widthInMbs = 22;
  sps.heightInMapUnits = 18;
  sps.crop = {0, 3, 0, 1};  // crop units of 2 x 2
  return sps;
}

Sps monochromeFields() {
  Sps sps;
  sps.chromaFormat = 0;
  sps.widthInMbs = 7;
  sps.heightInMapUnits = 5;
  sps.crop = {0, 13, 0, 5};  // crop units of 1 x 1
  return sps;
}

Sps pocType1() {
  Sps sps;
  sps.profile = 77;  // Main: no chroma fields
  sps.pocType = 1;
  sps.refFrameOffsets = {-1, 7, 300};
  sps.widthInMbs = 22;
  sps.heightInMapUnits = 15;
  return sps;
}

Sps oldHigh444() {
  Sps sps = chroma444WithTwelveLists();
  sps.profile = 144;
  return sps;
}

// The long zero runs of these Golomb codes put 00 00 00 into the payload, which the stream
// escapes.
Sps needingEscapes() {
  Sps sps;
  sps.profile = 66;
  sps.pocType = 1;
  sps.refFrameOffsets = {1 << 20, 1 << 20, -(1 << 19)};
  sps.widthInMbs = 512;
  sps.heightInMapUnits = 512;
  return sps;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, H264ProbeOfHandmadeSps,
    ::testing::Values(HandmadeCase{"ScalingLists", withScalingLists(), {1920, 1080}},
                      HandmadeCase{"Chroma444TwelveLists", chroma444WithTwelveLists(), {111, 75}},
                      HandmadeCase{"SeparateColourPlanes", separatePlanes(), {109, 158}},
                      HandmadeCase{"Chroma422Interlaced", chroma422Fields(), {346, 574}},
                      HandmadeCase{"Monochrome", monochromeFields(), {99, 75}},
                      HandmadeCase{"PicOrderCountType1", pocType1(), {352, 240}},
                      HandmadeCase{"OldHigh444Profile", oldHigh444(), {111, 75}}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(H264ProbeOfHandmadeSps, ReadsThroughEmulationPreventionBytes) {
  const Sps sps = needingEscapes();
  const std::vector<uint8_t> raw = rawSps(sps);
  ASSERT_GT(testing::escapeNalPayload(raw).size(), raw.size()) << "the case needs an escape";
  const auto size = probeH264PictureSize(byteStream(raw));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PictureSize{8192, 8192}));
}

// --- Data that gives no size ----------------------------------------------------------------

std::vector<uint8_t> withSps(Sps sps, void (*change)(Sps&)) {
  change(sps);
  return byteStream(rawSps(sps));
}

TEST(H264ProbeFailure, RefusesWhatHoldsNoUsableSequenceParameterSet) {
  const std::vector<uint8_t> good = byteStream(rawSps(Sps{}));
  std::vector<uint8_t> threeByteStartCode(good.begin() + 6, good.end());
  threeByteStartCode.erase(threeByteStartCode.begin());
  std::vector<uint8_t> invalidFirst = withSps(Sps{}, [](Sps& s) { s.chromaFormat = 4; });
  invalidFirst.insert(invalidFirst.end(), good.begin(), good.end());

  const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"start code only", {0, 0, 0, 1}},
      {"NAL header only", {0, 0, 0, 1, 0x67}},
      {"three-byte start code", threeByteStartCode},
      {"no SPS", {0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80, 0, 0, 0, 1, 0x65, 0x88, 0x84}},
      {"chroma format 4", withSps(Sps{}, [](Sps& s) { s.chromaFormat = 4; })},
      {"delta_scale below -128",
       withSps(Sps{}, [](Sps& s) { s.scalingLists = {{-129}, {}, {}, {}, {}, {}, {}, {}}; })},
      {"delta_scale above 127",
       withSps(Sps{},
               [](Sps& s) {
                 s.scalingLists = {{3, 127, 0x7FFFFFFF}, {}, {}, {}, {}, {}, {}, {}};
               })},
      {"pic order count type 3", withSps(Sps{}, [](Sps& s) { s.pocType = 3; })},
      {"256 reference offsets", withSps(Sps{},
                                        [](Sps& s) {
                                          s.pocType = 1;
                                          s.refFrameOffsets.assign(256, 1);
                                        })},
      {"wider than 8192", withSps(Sps{}, [](Sps& s) { s.widthInMbs = 513; })},
      {"taller than 8192", withSps(Sps{}, [](Sps& s) { s.heightInMapUnits = 513; })},
      {"cropped to nothing", withSps(Sps{},
                                     [](Sps& s) {
                                       s.crop = {480, 480, 0, 0};
                                     })},
      {"crop beyond the picture", withSps(Sps{},
                                          [](Sps& s) {
                                            s.crop = {0, 0, 4000000, 0};
                                          })},
      {"Golomb code of 32 zeros", {0, 0, 0, 1, 0x67, 66, 0, 40, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {"first SPS invalid, second good", invalidFirst},
  };
  for (const auto& [name, data] : cases) {
    EXPECT_FALSE(probeH264PictureSize(data).has_value()) << name;
  }
}

TEST(H264ProbeFailure, CropsToExactly8192AreAccepted) {
  Sps sps;
  sps.widthInMbs = 513;
  sps.heightInMapUnits = 513;
  sps.crop = {0, 8, 0, 8};  // 8208 - 16
  const auto size = probeH264PictureSize(byteStream(rawSps(sps)));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PictureSize{8192, 8192}));
}

}  // namespace
}  // namespace pocketeye
