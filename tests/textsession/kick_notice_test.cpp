#include "textsession/kick_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pocketeye {
namespace {

TEST(KickNoticeTest, EachCodeHasItsText) {
  const std::vector<std::pair<int32_t, std::string>> table{
      {0, "Live viewer is kicked by live streaming server"},
      {1, "User login timeout"},
      {2, "User account was removed"},
      {3, "Live streaming server can not be connected"},
      {4, "Liveview server can not be connected because virtual memory overruns"},
      {5, "Live streaming server can not be connected"},
      {6, "Internal Server Error"},
      {7, "Internal Server Error"},
      {-1, "Internal Server Error"},
  };
  for (const auto& [code, text] : table)
    EXPECT_EQ(kickNoticeText(code), text) << code;
}

}  // namespace
}  // namespace pocketeye
