/*
 * Checks that usage text is wrapped at spaces to a given width, while a word longer than the width
 * stays whole on its own line.
 */
#include "base/usage_formatter.h"

#include <gtest/gtest.h>

#include <string>

namespace pocketeye {
namespace {

TEST(UsageFormatterTest, LongLinesBreakAtSpacesAndTheTextsOwnLinesStay) {
  // "für über" has 8 characters but 10 bytes, so counting bytes would break it at width 9.
  const struct {
    const char* text;
    std::size_t width;
    const char* wrapped;
  } cases[] = {
      {"fits  as it is", 20, "fits  as it is"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"short\nkept apart", 20, "short\nkept apart"},
      {"a rtsp://ADDRESS:PORT/cameraN b", 10, "a\nrtsp://ADDRESS:PORT/cameraN\nb"},
      // Umlauts count as one character each, not as their two bytes.
      {"für über öfter", 9, "für über\nöfter"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(CUsageFormatter::wrap(row.text, row.width), row.wrapped) << row.text;
}

}  // namespace
}  // namespace pocketeye
