/*
 * Feeds one text per row to parseScreenOption and compares the optional size it returns, nullopt
 * being a refused text. The rows sit on the edges of what is accepted: 160 and 4096 pass, 159 and
 * 4097 do not, and a capital X separates as well as a small one. Signs, blanks, a missing side, a
 * third number and a number beyond 32 bits are refused.
 */
#include "windowing/screen_option.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace pocketeye {
namespace {

struct ScreenCase {
  std::string text;
  std::optional<Size> size;
};

class ScreenOptionTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenOptionTest, Parses) {
  EXPECT_EQ(parseScreenOption(GetParam().text), GetParam().size) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScreenOptionTest,
    ::testing::Values(ScreenCase{"240x320", Size{240, 320}}, ScreenCase{"640X480", Size{640, 480}},
                      ScreenCase{"160x4096", Size{160, 4096}}, ScreenCase{"159x320", std::nullopt},
                      ScreenCase{"240x4097", std::nullopt}, ScreenCase{"-240x320", std::nullopt},
                      ScreenCase{"240x", std::nullopt}, ScreenCase{"x320", std::nullopt},
                      ScreenCase{"240 x 320", std::nullopt}, ScreenCase{"240x320x2", std::nullopt},
                      ScreenCase{"", std::nullopt}, ScreenCase{"99999999999x320", std::nullopt},
                      ScreenCase{"240*320", std::nullopt}),
    [](const auto& row) { return caseName(row.param.text); });

}  // namespace
}  // namespace pocketeye
