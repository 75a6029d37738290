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

}  // namespace
}  // namespace pocketeye::recorder_sim
