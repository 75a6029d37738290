#include "media_packet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pocketeye::recorder_sim {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes zeros(std::size_t count) {
  return Bytes(count, 0);
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(MediaPacketTest, HeadIsTheLengthWordAndTheFieldsAtTheirOffsets) {
  const media::PacketHead head{40, 300, media::PacketKind::kPicture, 7, 0x01020304, 0xA0B0C0D0};
  const Bytes expected = joined({{0x28, 0, 0, 0},           // L = 40
                                 {7, 0, 0, 0},              // 0: packet number
                                 {0x2C, 0x01, 0, 0},        // 4: P = 300
                                 {4, 3, 2, 1},              // 8: milliseconds since PLAY
                                 {0xD0, 0xC0, 0xB0, 0xA0},  // 12: stream session
                                 {0, 0},                    // 16
                                 {1, 0},                    // 18: kind
                                 zeros(20)});
  EXPECT_EQ(media::packetHead(head), expected);
}

TEST(MediaPacketTest, HeadLengthsFollowTheConfiguredLengthAndRefuseTooShortOnes) {
  for (const auto& [length, kind] : std::vector<std::pair<uint32_t, media::PacketKind>>{
           {20, media::PacketKind::kDescription}, {64, media::PacketKind::kAudio}}) {
    SCOPED_TRACE(length);
    const Bytes head = media::packetHead({length, 10, kind, 0, 0, 0});
    ASSERT_EQ(head.size(), 4 + length);
    EXPECT_EQ(head[0], length);
    EXPECT_EQ(head[4 + 18] | head[4 + 19] << 8, static_cast<int>(kind));
  }
  EXPECT_THROW(media::packetHead({19, 0, media::PacketKind::kPicture, 0, 0, 0}),
               std::invalid_argument);
}

TEST(MediaPacketTest, ChunksFollowEachOtherWithTypeIntervalAndSize) {
  Bytes payload;
  media::appendFrameChunk(payload, media::FrameType::kTurnedKeyPicture, 100, Bytes{0xFF, 0xD8});
  media::appendFrameChunk(payload, media::FrameType::kAudio, 40, Bytes{0xAA, 0xBB, 0xCC});
  const Bytes expected = joined({{0, 0, 0x01, 0x40, 100, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xD8},
                                 {0, 0, 0x03, 0x10, 40, 0, 0, 0, 3, 0, 0, 0, 0xAA, 0xBB, 0xCC}});
  EXPECT_EQ(payload, expected);
  media::overstateFirstChunk(payload, 0x1FF);
  EXPECT_EQ(Bytes(payload.begin() + 8, payload.begin() + 12), (Bytes{0x01, 0x02, 0, 0}))
      << "2 held, 2 + 511 claimed";
}

struct DescriptionCase {
  std::string tag;
  PictureSize size;
  std::size_t length;
  Bytes expected;
};

TEST(MediaPacketTest, DescriptionIsTagSizeAndPaddingCutOrPaddedToItsLength) {
  const Bytes fields{'H', '2', '6', '4', 0, 0, 0x60, 0x01, 0x20, 0x01};  // 352 x 288
  const std::vector<DescriptionCase> cases{
      {"H264", {352, 288}, 24, joined({fields, zeros(14)})},
      {"H264", {352, 288}, 101, joined({fields, zeros(91)})},
      {"H264", {352, 288}, 10, fields},
      {"H264", {352, 288}, 6, {'H', '2', '6', '4', 0, 0}},
      {"H264", {352, 288}, 0, {}},
      {"ZAMJ", {1024, 768}, 12, {'Z', 'A', 'M', 'J', 0, 0, 0x00, 0x04, 0x00, 0x03, 0, 0}},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.tag + " " + std::to_string(c.length));
    EXPECT_EQ(media::streamDescription(c.tag, c.size, c.length), c.expected);
  }
}

}  // namespace
}  // namespace pocketeye::recorder_sim
