#include "media/h264_size_probe.h"

#include <algorithm>
#include <array>

#include "media/bit_reader.h"

namespace pocketeye {

namespace {

constexpr std::array<uint8_t, 4> kStartCode = {0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kNalTypeMask = 0x1F;
constexpr uint8_t kSequenceParameterSet = 7;
constexpr uint32_t kMacroblockSide = 16;
constexpr uint32_t kMaxChromaFormat = 3;
constexpr uint32_t kChroma444 = 3;
constexpr uint32_t kMaxPicOrderCntType = 2;
constexpr uint32_t kMaxRefFramesInPicOrderCntCycle = 255;
constexpr uint32_t kSmallScalingLists = 6;  // 4x4 lists; the rest are 8x8
constexpr uint32_t kSmallListSize = 16;
constexpr uint32_t kLargeListSize = 64;
constexpr int32_t kMinDeltaScale = -128;
constexpr int32_t kMaxDeltaScale = 127;

// The profiles whose sequence parameter set carries the chroma format, bit depths and scaling
// lists; 144 is the High 4:4:4 profile of the standard's first editions.
bool hasChromaFields(uint32_t profile) {
  constexpr std::array<uint32_t, 14> kProfiles = {100, 110, 122, 244, 44,  83,  86,
                                                  118, 128, 138, 139, 134, 135, 144};
  return std::find(kProfiles.begin(), kProfiles.end(), profile) != kProfiles.end();
}

// False for a delta_scale outside the range the standard allows.
bool skipScalingList(CBitReader& reader, uint32_t size) {
  int32_t lastScale = 8;
  int32_t nextScale = 8;
  for (uint32_t j = 0; j < size && nextScale != 0 && !reader.failed(); ++j) {
    const int32_t delta = reader.signedGolomb();
    if (delta < kMinDeltaScale || delta > kMaxDeltaScale) return false;
    nextScale = (lastScale + delta + 256) % 256;
    if (nextScale != 0) lastScale = nextScale;
  }
  return true;
}

struct ChromaFormat {
  uint32_t idc = 1;  // 4:2:0 unless the profile says otherwise
  bool separatePlanes = false;
};

std::optional<ChromaFormat> readChromaFields(CBitReader& reader) {
  ChromaFormat format;
  format.idc = reader.unsignedGolomb();
  if (format.idc > kMaxChromaFormat) return std::nullopt;
  if (format.idc == kChroma444) format.separatePlanes = reader.flag();
  reader.unsignedGolomb();  // bit_depth_luma_minus8
  reader.unsignedGolomb();  // bit_depth_chroma_minus8
  reader.skip(1);           // qpprime_y_zero_transform_bypass_flag
  if (reader.flag()) {      // seq_scaling_matrix_present_flag
    const uint32_t lists = format.idc != kChroma444 ? 8 : 12;
    for (uint32_t i = 0; i < lists && !reader.failed(); ++i) {
      const uint32_t size = i < kSmallScalingLists ? kSmallListSize : kLargeListSize;
      if (reader.flag() && !skipScalingList(reader, size)) return std::nullopt;
    }
  }
  return format;
}

// False when the type is not one the standard defines.
bool skipPicOrderCount(CBitReader& reader) {
  const uint32_t type = reader.unsignedGolomb();
  if (type > kMaxPicOrderCntType) return false;
  if (type == 0) {
    reader.unsignedGolomb();  // log2_max_pic_order_cnt_lsb_minus4
  } else if (type == 1) {
    reader.skip(1);  // delta_pic_order_always_zero_flag
    reader.signedGolomb();
    reader.signedGolomb();
    const uint32_t cycle = reader.unsignedGolomb();
    if (cycle > kMaxRefFramesInPicOrderCntCycle) return false;
    for (uint32_t i = 0; i < cycle && !reader.failed(); ++i)
      reader.signedGolomb();
  }
  return true;
}

std::optional<PictureSize> parseSequenceParameterSet(std::span<const uint8_t> rbsp) {
  CBitReader reader(rbsp, CBitReader::Escapes::kRemove);
  const uint32_t profile = reader.bits(8);
  reader.skip(16);          // constraint flags, level_idc
  reader.unsignedGolomb();  // seq_parameter_set_id
  std::optional<ChromaFormat> chroma = ChromaFormat{};
  if (hasChromaFields(profile)) chroma = readChromaFields(reader);
  if (!chroma) return std::nullopt;
  reader.unsignedGolomb();  // log2_max_frame_num_minus4
  if (!skipPicOrderCount(reader)) return std::nullopt;
  reader.unsignedGolomb();  // max_num_ref_frames
  reader.skip(1);           // gaps_in_frame_num_value_allowed_flag
  const uint64_t widthInMbs = uint64_t{reader.unsignedGolomb()} + 1;
  const uint64_t heightInMapUnits = uint64_t{reader.unsignedGolomb()} + 1;
  const bool frameMbsOnly = reader.flag();
  if (!frameMbsOnly) reader.skip(1);  // mb_adaptive_frame_field_flag
  reader.skip(1);                     // direct_8x8_inference_flag
  std::array<uint64_t, 4> crop{};     // left, right, top, bottom
  if (reader.flag()) {
    for (uint64_t& offset : crop)
      offset = reader.unsignedGolomb();
  }
  if (reader.failed()) return std::nullopt;

  const uint64_t frameFactor = frameMbsOnly ? 1 : 2;
  const bool monochromeOrPlanes = chroma->idc == 0 || chroma->separatePlanes;
  const uint64_t cropUnitX = monochromeOrPlanes || chroma->idc == kChroma444 ? 1 : 2;
  const uint64_t cropUnitY = (monochromeOrPlanes || chroma->idc != 1 ? 1 : 2) * frameFactor;
  const int64_t width = static_cast<int64_t>(widthInMbs * kMacroblockSide) -
                        static_cast<int64_t>(cropUnitX * (crop[0] + crop[1]));
  const int64_t height = static_cast<int64_t>(heightInMapUnits * frameFactor * kMacroblockSide) -
                         static_cast<int64_t>(cropUnitY * (crop[2] + crop[3]));
  if (!isPlausiblePictureSize(width, height)) return std::nullopt;
  return PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace

std::optional<PictureSize> probeH264PictureSize(std::span<const uint8_t> data) {
  constexpr std::size_t kHeaderSize = kStartCode.size() + 1;
  for (std::size_t at = 0; at + kHeaderSize <= data.size(); ++at) {
    if (!std::ranges::equal(data.subspan(at, kStartCode.size()), kStartCode)) continue;
    const std::size_t header = at + kStartCode.size();
    if ((data[header] & kNalTypeMask) == kSequenceParameterSet) {
      return parseSequenceParameterSet(data.subspan(header + 1));
    }
  }
  return std::nullopt;
}

}  // namespace pocketeye
