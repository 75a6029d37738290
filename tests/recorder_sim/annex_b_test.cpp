#include "annex_b.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocketeye::recorder_sim {
namespace {

using Bytes = std::vector<uint8_t>;

struct StreamCase {
  const char* what;
  Bytes stream;
  Bytes expected;
};

TEST(AnnexBTest, EveryUnitGetsAFourByteStartCode) {
  const std::vector<StreamCase> cases{
      {"already four-byte",
       {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xCE},
       {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xCE}},
      {"three-byte codes",
       {0, 0, 1, 0x06, 0x05, 0, 0, 1, 0x65, 0x88},
       {0, 0, 0, 1, 0x06, 0x05, 0, 0, 0, 1, 0x65, 0x88}},
      {"mixed, trailing zeros dropped",
       {0, 0, 0, 1, 0x67, 0x42, 0, 0, 1, 0x65, 0x88, 0, 0},
       {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x65, 0x88}},
      {"emulation prevention kept",
       {0, 0, 1, 0x41, 0, 0, 3, 1, 0x9A},
       {0, 0, 0, 1, 0x41, 0, 0, 3, 1, 0x9A}},
      {"bytes before the first code dropped",
       {0x12, 0, 0, 1, 0x65, 0x88},
       {0, 0, 0, 1, 0x65, 0x88}},
      {"no start code", {0x12, 0x34}, {}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(withFourByteStartCodes(c.stream), c.expected);
  }
}

// The send time goes in a user-data SEI between the parameter sets and the first slice, where a
// decoder expects SEI messages, and the picture around it stays as it was.
TEST(AnnexBTest, TheSendTimeSitsBeforeTheFirstSlice) {
  const Bytes sets{0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xCE};
  const Bytes slice{0, 0, 0, 1, 0x65, 0x88, 0x84};
  Bytes picture = sets;
  picture.insert(picture.end(), slice.begin(), slice.end());
  const Bytes stamped = withSendTime(picture, 42, 1234567);

  const std::string body = std::string(kSendTimeUuid) + "n=42;us=1234567";
  Bytes sei{0, 0, 0, 1, 0x06, 0x05, static_cast<uint8_t>(body.size())};
  sei.insert(sei.end(), body.begin(), body.end());
  sei.push_back(0x80);
  Bytes expected = sets;
  expected.insert(expected.end(), sei.begin(), sei.end());
  expected.insert(expected.end(), slice.begin(), slice.end());
  EXPECT_EQ(stamped, expected);
}

}  // namespace
}  // namespace pocketeye::recorder_sim
