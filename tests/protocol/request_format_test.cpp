#include "protocol/request_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace pocketeye {
namespace {

TEST(RequestFormatTest, FillsTheFieldsOfAControlRequest) {
  const std::vector<FormatArgument> arguments{std::string_view("zasp://10.0.0.5/"),
                                              int32_t{3},
                                              uint32_t{4000000000u},
                                              std::string_view("Lamp"),
                                              int32_t{2},
                                              int32_t{-1},
                                              uint32_t{7}};
  EXPECT_EQ(formatRequest(requests::kForceOutput.text, arguments),
            "FORCEOUTPUT zasp://10.0.0.5/ ZASP/1.0\r\n"
            "CSeq: 3\r\n"
            "User-Session-No: 4000000000\r\n"
            "Device-Name: Lamp\r\n"
            "Output-Pin: 2\r\n"
            "Output-Status: -1\r\n"
            "Module-ID: 7\r\n\r\n");
}

TEST(RequestFormatTest, WrongArgumentTypesOrCountsAreCaught) {
  const std::vector<FormatArgument> unsignedForSigned{uint32_t{1}};
  EXPECT_THROW(formatRequest("CSeq: %d", unsignedForSigned), std::logic_error);
  const std::vector<FormatArgument> none;
  EXPECT_THROW(formatRequest("CSeq: %d", none), std::logic_error);
  const std::vector<FormatArgument> extra{int32_t{1}, int32_t{2}};
  EXPECT_THROW(formatRequest("CSeq: %d", extra), std::logic_error);
}

TEST(RequestFormatTest, CutsTextAt1024Characters) {
  std::string name;
  for (int i = 0; i < 1100; ++i)
    name += "\u00e9";
  const std::vector<FormatArgument> arguments{std::string_view(name)};
  const std::string text = formatRequest("X %s", arguments);
  EXPECT_EQ(text.size(), 2 + 1022 * 2) << "1024 code points, not bytes";
}

}  // namespace
}  // namespace pocketeye
