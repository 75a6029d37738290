/*
 * Checks how CEditLayout splits a text into lines and how it maps between text positions, lines
 * and pixels. A measuring function that makes every character 10 pixels wide replaces a real font,
 * so the expected numbers can be worked out by hand. Tests call layOut with the text, the
 * multi-line flag and an optional wrap width, and then query the result.
 */
#include "controls/edit_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pocketeye {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EditLine
// and outside the unnamed one.
void PrintTo(const EditLine& line, std::ostream* out) {
  *out << "{" << line.start << ", " << line.end << ", " << line.next << "}";
}

namespace {

constexpr int kCharWidth = 10;

// Every code point is 10 pixels wide, so widths are easy to reckon.
CEditLayout monospaced() {
  return CEditLayout(
      [](std::u32string_view text) { return static_cast<int>(text.size()) * kCharWidth; });
}

std::vector<EditLine> linesOf(const CEditLayout& layout) {
  std::vector<EditLine> out;
  for (std::size_t index = 0; index < layout.lineCount(); ++index)
    out.push_back(layout.line(index));
  return out;
}

// Lines are given as start, end and next. A line break lies between end and next: the first line
// of "ab\r\ncd" is {0, 2, 4}. At a wrap nothing is skipped, so end equals next.
struct LayoutCase {
  const char* name;
  std::u32string text;
  bool multiLine;
  // Nothing means no wrapping, however long a line gets.
  std::optional<int> wrapWidth;
  std::vector<EditLine> lines;
};

class EditLayoutLinesTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(EditLayoutLinesTest, BreaksLinesWhereTheEditDoes) {
  const LayoutCase& c = GetParam();
  CEditLayout layout = monospaced();
  layout.layOut(c.text, c.multiLine, c.wrapWidth);
  EXPECT_EQ(linesOf(layout), c.lines);
}

// At width 60 six characters fit. "one two" needs seven, so the line is cut after the space at 4.
// At 70 it fits exactly, and the space behind it may hang over the width, which gives {0, 8, 8}. A
// width of 5 still takes one character a line, or the layout would never end.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditLayoutLinesTest,
    testing::Values(
        LayoutCase{"SingleLineKeepsLineFeeds", U"ab\r\ncd", false, 20, {{0, 6, 6}}},
        LayoutCase{"Empty", U"", true, std::nullopt, {{0, 0, 0}}},
        LayoutCase{
            "CarriageReturnLineFeed", U"ab\r\ncd", true, std::nullopt, {{0, 2, 4}, {4, 6, 6}}},
        LayoutCase{"LoneLineFeedAndEmptyLast",
                   U"ab\ncd\n",
                   true,
                   std::nullopt,
                   {{0, 2, 3}, {3, 5, 6}, {6, 6, 6}}},
        LayoutCase{
            "WrapsAfterTheSpace", U"one two three", true, 60, {{0, 4, 4}, {4, 8, 8}, {8, 13, 13}}},
        LayoutCase{
            "ExactFitKeepsTheSpaceOnTheLine", U"one two three", true, 70, {{0, 8, 8}, {8, 13, 13}}},
        LayoutCase{"CutsAWordTooLong", U"abcdefgh", true, 30, {{0, 3, 3}, {3, 6, 6}, {6, 8, 8}}},
        LayoutCase{"NarrowerThanOneCharacterStillMovesOn",
                   U"abc",
                   true,
                   5,
                   {{0, 1, 1}, {1, 2, 2}, {2, 3, 3}}},
        LayoutCase{"NoWrapKeepsLongLines", U"one two three", true, std::nullopt, {{0, 13, 13}}}),
    [](const testing::TestParamInfo<LayoutCase>& tested) {
      return std::string(tested.param.name);
    });

TEST(EditLayoutTest, PutsTheCaretOfAWrapOnTheNextLine) {
  CEditLayout layout = monospaced();
  layout.layOut(U"one two\r\nsix", true, 50);  // "one ", "two", "six"
  EXPECT_EQ(layout.lineOf(3), 0U);
  // Position 4 is both the end of "one " and the start of "two"; the later line wins, at x = 0.
  EXPECT_EQ(layout.lineOf(4), 1U);
  EXPECT_EQ(layout.xOf(4), 0);
  EXPECT_EQ(layout.xOf(6), 20);
  EXPECT_EQ(layout.lineOf(9), 2U);
  EXPECT_EQ(layout.lineOf(12), 2U);
  EXPECT_EQ(layout.lineWidth(1), 30);
  // The trailing space counts: "one " is 40 wide, while the line break after "two" adds nothing.
  EXPECT_EQ(layout.widestLine(), 40);
}

TEST(EditLayoutTest, FindsTheNearestCaretPlaceUnderAPoint) {
  CEditLayout layout = monospaced();
  layout.layOut(U"one two\r\nsix", true, 50);
  EXPECT_EQ(layout.positionAt(2, 0), 9U);
  EXPECT_EQ(layout.positionAt(2, 14), 10U);
  EXPECT_EQ(layout.positionAt(2, 16), 11U);
  EXPECT_EQ(layout.positionAt(2, 500), 12U);
  EXPECT_EQ(layout.positionAt(1, 500), 7U);  // before the line break
  EXPECT_EQ(layout.positionAt(0, 500), 3U);  // a wrapped line ends before its last space
  // A line number past the end is taken as the last line.
  EXPECT_EQ(layout.positionAt(99, 0), 9U);
}

}  // namespace
}  // namespace pocketeye
