#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/media_packet_bytes.h"
#include "media/packet_header.h"
#include "media/presentation_clock.h"
#include "media/stream_description.h"

namespace pocketeye {
namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(PacketHeaderTest, HeaderLengthMustStayBelowTheLimit) {
  struct Case {
    uint32_t length;
    std::optional<uint32_t> parsed;
  };
  for (const Case& c : {Case{0, 0u}, Case{20, 20u}, Case{8'191'999, 8'191'999u},
                        Case{8'192'000, std::nullopt}, Case{0xFFFFFFFF, std::nullopt}}) {
    EXPECT_EQ(parseHeaderLength(bytesOf(testing::littleEndian32Bytes(c.length))), c.parsed)
        << c.length;
  }
}

TEST(PacketHeaderTest, ReadsPayloadLengthAndKindAndRefusesWhatItCannotHold) {
  struct Case {
    const char* name;
    uint32_t headerLength;
    uint32_t payloadLength;
    uint16_t kind;
    bool accepted;
  };
  const Case cases[] = {
      {"shortest header", 20, 1234, 128, true},
      {"long header", 64, 0, 0x4001, true},
      {"payload at the bound", 20, kMaxPayloadBytes, 7, true},
      {"payload past the bound", 20, kMaxPayloadBytes + 1, 7, false},
      {"header without its kind", 19, 10, 0, false},
      {"empty header", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // The length word is not part of the header.
    const auto header = bytesOf(testing::packetHead(c.headerLength, c.payloadLength, c.kind));
    const auto parsed = parsePacketHeader(std::span(header).subspan(kHeaderLengthBytes));
    ASSERT_EQ(parsed.has_value(), c.accepted) << c.name;
    if (!c.accepted) continue;
    EXPECT_EQ(parsed->payloadLength, c.payloadLength) << c.name;
    EXPECT_EQ(parsed->kind, c.kind) << c.name;
  }
}

TEST(StreamDescriptionTest, FieldsComeFromTheirOffsets) {
  const auto bytes = bytesOf(testing::descriptionBytes("ZAMJ", 704, 0x1E0, 40));
  const auto description = StreamDescription::fromBytes(bytes);
  ASSERT_TRUE(description.has_value());
  EXPECT_EQ(description->codecTag(), "ZAMJ");
  EXPECT_EQ(description->width(), 704);
  EXPECT_EQ(description->height(), 480);
  EXPECT_EQ(description->length, 40u);

  const auto tagOnly = StreamDescription::fromBytes(bytesOf("H2"));
  EXPECT_EQ(tagOnly->codecTag(), "H2");
  const auto lowered = StreamDescription::fromBytes(bytesOf("H\xE9\x80\xFF"));
  EXPECT_EQ(lowered->codecTag(), "H\u00e9\u20ac\u00ff") << "read in the device code page, CP1252";
  EXPECT_EQ(tagOnly->width(), 0);
  EXPECT_EQ(tagOnly->height(), 0);

  EXPECT_TRUE(StreamDescription::fromBytes(std::vector<uint8_t>(100, 1)).has_value());
  EXPECT_FALSE(StreamDescription::fromBytes(std::vector<uint8_t>(101, 1)).has_value());
}

TEST(StreamDescriptionTest, MatchesOverTheOtherBytesOwnLength) {
  const std::string current = testing::descriptionBytes("H264", 352, 240, 30);
  const auto description = *StreamDescription::fromBytes(bytesOf(current));
  struct Case {
    const char* name;
    std::string other;
    bool matches;
  };
  const Case cases[] = {
      {"the same bytes", current, true},
      {"a prefix", current.substr(0, 8), true},
      {"nothing", "", true},
      {"another size", testing::descriptionBytes("H264", 704, 480, 30), false},
      {"another tag", testing::descriptionBytes("ZAM4", 352, 240, 30), false},
      {"longer, with zeros past the end", current + std::string(2, '\0'), true},
      {"longer, with bytes past the end", current + "x", false},
      {"longer than a description", current + std::string(80, '\0'), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(description.matches(bytesOf(c.other)), c.matches) << c.name;
}

TEST(PresentationClockTest, RemainingTimeAcrossTheTimersWrap) {
  struct Case {
    const char* name;
    uint32_t presentation;
    uint32_t now;
    uint32_t remaining;
  };
  const Case cases[] = {
      {"due now", 5000, 5000, 0},
      {"ahead", 7000, 5000, 2000},
      {"a millisecond past", 4999, 5000, 0},
      {"ahead across the wrap", 0x100, 0xFFFFFF00, 0x200},
      {"past across the wrap", 0xFFFFFFF0, 0x10, 0},
      {"farthest ahead still waited for", 0xEFFFFFFF, 0, 0xEFFFFFFF},
      {"nearest difference taken as past", 0xF0000000, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(msUntilPresentation(c.presentation, c.now), c.remaining) << c.name;
}

}  // namespace
}  // namespace pocketeye
