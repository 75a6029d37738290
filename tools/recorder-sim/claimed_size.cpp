#include "claimed_size.h"

#include <algorithm>
#include <array>
#include <set>

namespace pocketeye::recorder_sim {

namespace {

constexpr std::array<uint8_t, 4> kStartCode{0, 0, 0, 1};
constexpr uint8_t kSequenceParameterSet = 7;
constexpr uint32_t kMacroblockSide = 16;
// The profiles whose sequence parameter sets carry the chroma format and bit depths.
const std::set<uint32_t> kHighProfiles{100, 110, 122, 244, 44,  83, 86,
                                       118, 128, 138, 139, 134, 135};

// The bits of a NAL unit's payload without its emulation prevention bytes.
class RbspReader {
 public:
  explicit RbspReader(std::span<const uint8_t> unit) {
    int zeros = 0;
    for (const uint8_t byte : unit) {
      if (zeros >= 2 && byte == 3) {
        zeros = 0;
        continue;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      bytes_.push_back(byte);
    }
  }

  uint32_t bit() {
    if (position_ >= bytes_.size() * 8)
      throw std::runtime_error("sequence parameter set too short");
    return bitAt(position_++);
  }
  uint32_t bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
      value = (value << 1) | bit();
    return value;
  }
  uint32_t ue() {
    int zeros = 0;
    while (bit() == 0) {
      if (++zeros > 31) throw std::runtime_error("sequence parameter set unreadable");
    }
    return (1U << zeros) - 1 + bits(zeros);
  }
  // The bits left before the stop bit.
  std::size_t bitsBeforeStop() const {
    std::size_t end = bytes_.size() * 8;
    while (end > position_ && bitAt(end - 1) == 0)
      --end;
    return end > position_ ? end - 1 - position_ : 0;
  }

 private:
  uint32_t bitAt(std::size_t index) const {
    return (uint32_t{bytes_[index / 8]} >> (7 - index % 8)) & 1U;
  }

  std::vector<uint8_t> bytes_;
  std::size_t position_ = 0;
};

class RbspWriter {
 public:
  void bit(uint32_t value) {
    if (filled_ % 8 == 0) bytes_.push_back(0);
    if (value != 0) bytes_.back() |= static_cast<uint8_t>(0x80U >> (filled_ % 8));
    ++filled_;
  }
  void bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
      bit((value >> i) & 1U);
  }
  void ue(uint32_t value) {
    const uint64_t coded = uint64_t{value} + 1;
    int length = 0;
    while ((coded >> (length + 1)) != 0)
      ++length;
    bits(0, length);
    for (int i = length; i >= 0; --i)
      bit(static_cast<uint32_t>((coded >> i) & 1U));
  }
  // The stop bit, the zero bits to the byte's end, and emulation prevention bytes.
  std::vector<uint8_t> finish() {
    bit(1);
    std::vector<uint8_t> unit;
    int zeros = 0;
    for (const uint8_t byte : bytes_) {
      if (zeros >= 2 && byte <= 3) {
        unit.push_back(3);
        zeros = 0;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      unit.push_back(byte);
    }
    return unit;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t filled_ = 0;
};

// Copies what the writer's reader passes on, field by field.
struct SpsCopy {
  RbspReader& in;
  RbspWriter& out;
  uint32_t bits(int count) {
    const uint32_t value = in.bits(count);
    out.bits(value, count);
    return value;
  }
  uint32_t ue() {
    const uint32_t value = in.ue();
    out.ue(value);
    return value;
  }
  void se() { ue(); }
};

std::vector<uint8_t> claimedSps(std::span<const uint8_t> unit, PictureSize claimed) {
  RbspReader in(unit);
  RbspWriter out;
  SpsCopy copy{in, out};
  copy.bits(8);  // the NAL header
  const uint32_t profile = copy.bits(8);
  copy.bits(16);  // constraint flags, level
  copy.ue();      // seq_parameter_set_id
  if (kHighProfiles.contains(profile)) {
    if (copy.ue() == 3) copy.bits(1);  // chroma format, separate colour planes
    copy.ue();
    copy.ue();
    copy.bits(1);
    if (copy.bits(1) != 0) throw std::runtime_error("scaling matrices are not rewritten");
  }
  copy.ue();  // log2_max_frame_num_minus4
  const uint32_t orderType = copy.ue();
  if (orderType == 0) {
    copy.ue();
  } else if (orderType == 1) {
    copy.bits(1);
    copy.se();
    copy.se();
    const uint32_t cycle = copy.ue();
    for (uint32_t i = 0; i < cycle; ++i)
      copy.se();
  }
  copy.ue();     // max_num_ref_frames
  copy.bits(1);  // gaps allowed
  in.ue();
  in.ue();
  out.ue(claimed.width / kMacroblockSide - 1);
  const uint32_t frameMbsOnly = in.bits(1);
  // Field-coded pictures count their map units in pairs of rows.
  out.ue(claimed.height / kMacroblockSide / (2 - frameMbsOnly) - 1);
  out.bits(frameMbsOnly, 1);
  if (frameMbsOnly == 0) copy.bits(1);
  copy.bits(1);  // direct_8x8_inference_flag
  if (in.bits(1) != 0) {
    for (int side = 0; side < 4; ++side)
      in.ue();
  }
  out.bits(0, 1);  // no cropping: the claimed size is the picture's
  for (std::size_t left = in.bitsBeforeStop(); left > 0; --left)
    out.bit(in.bit());
  return out.finish();
}

}  // namespace

std::vector<uint8_t> withClaimedH264Size(std::span<const uint8_t> stream, PictureSize claimed) {
  std::vector<uint8_t> out;
  auto code = std::search(stream.begin(), stream.end(), kStartCode.begin(), kStartCode.end());
  while (code != stream.end()) {
    const auto unit = code + kStartCode.size();
    const auto next = std::search(unit, stream.end(), kStartCode.begin(), kStartCode.end());
    out.insert(out.end(), kStartCode.begin(), kStartCode.end());
    const std::span<const uint8_t> bytes(unit, next);
    if (!bytes.empty() && (bytes[0] & 0x1F) == kSequenceParameterSet) {
      const std::vector<uint8_t> rewritten = claimedSps(bytes, claimed);
      out.insert(out.end(), rewritten.begin(), rewritten.end());
    } else {
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    code = next;
  }
  return out;
}

std::vector<uint8_t> withClaimedJpegSize(std::span<const uint8_t> jpeg, PictureSize claimed) {
  std::vector<uint8_t> out(jpeg.begin(), jpeg.end());
  // Markers up to the first frame header, each segment skipped by its length.
  std::size_t at = 2;
  while (at + 9 <= out.size() && out[at] == 0xFF) {
    const uint8_t marker = out[at + 1];
    const bool frameHeader =
        (marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC9 && marker <= 0xCB);
    if (frameHeader) {
      out[at + 5] = static_cast<uint8_t>(claimed.height >> 8);
      out[at + 6] = static_cast<uint8_t>(claimed.height & 0xFF);
      out[at + 7] = static_cast<uint8_t>(claimed.width >> 8);
      out[at + 8] = static_cast<uint8_t>(claimed.width & 0xFF);
      return out;
    }
    at += 2 + (std::size_t{out[at + 2]} << 8 | out[at + 3]);
  }
  throw std::runtime_error("no JPEG frame header to rewrite");
}

}  // namespace pocketeye::recorder_sim
