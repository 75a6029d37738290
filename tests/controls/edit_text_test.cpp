/*
 * Exercises an editable text that takes and returns UTF-8 but counts positions, lengths and limits
 * in code points. Two parameterized suites run tables of selections and deletions: each row builds
 * a fresh text, sets anchor and caret through select, acts, and compares the result. The plain
 * tests cover insertion, the length limit, stepping, caret moves and word bounds. No screen or
 * window is set up, as each test works on a CEditText alone.
 */
#include "controls/edit_text.h"

#include <gtest/gtest.h>

namespace pocketeye {
namespace {

// "aé€😀" is four code points in 1, 2, 3 and 4 bytes.
constexpr const char* kMixedWidths = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

TEST(EditTextTest, CountsCodePointsAndGivesTheSameUtf8Back) {
  const CEditText text(kMixedWidths);
  EXPECT_EQ(text.length(), 4U);
  EXPECT_EQ(text.utf8(), kMixedWidths);
  EXPECT_EQ(text.caret(), 0U);
}

struct SelectCase {
  const char* name;
  // Signed, because -1 has a meaning in either place: as the caret it selects to the end, as the
  // anchor it drops the selection.
  long anchor;
  long caret;
  std::size_t start;
  std::size_t end;
  std::size_t caretAfter;
};

class EditTextSelectTest : public testing::TestWithParam<SelectCase> {};

TEST_P(EditTextSelectTest, SetsTheSelectionAsEmSetSel) {
  const SelectCase& c = GetParam();
  CEditText text("ab\r\ncd");  // positions 0..6, 3 sits inside the line break
  // Starts from a known caret at 1, so the row with a negative anchor can show that the selection
  // collapses to the earlier caret and not to 0 or 4.
  text.select(1, 1);
  text.select(c.anchor, c.caret);
  EXPECT_EQ(text.selectionStart(), c.start);
  EXPECT_EQ(text.selectionEnd(), c.end);
  EXPECT_EQ(text.caret(), c.caretAfter);
}

// Start and end come out ordered while the caret keeps its side: anchor 5 with caret 2 gives 2 to
// 5 and a caret at 2. A caret of 99 is cut to the length, 6.
INSTANTIATE_TEST_SUITE_P(Cases, EditTextSelectTest,
                         testing::Values(SelectCase{"All", 0, -1, 0, 6, 6},
                                         SelectCase{"Reversed", 5, 2, 2, 5, 2},
                                         SelectCase{"PastTheEnd", 2, 99, 2, 6, 6},
                                         SelectCase{"NegativeAnchorDropsSelection", -1, 4, 1, 1, 1},
                                         SelectCase{"InsideLineBreakMovesAfterIt", 3, 3, 4, 4, 4},
                                         SelectCase{"Empty", 5, 5, 5, 5, 5}),
                         [](const testing::TestParamInfo<SelectCase>& tested) {
                           return std::string(tested.param.name);
                         });

TEST(EditTextTest, ReplacesTheSelectionWithMultiByteText) {
  CEditText text("hello world");
  text.select(6, 11);
  // Six code points stay in front and seven are inserted, so the caret lands at 6 + 7 = 13,
  // although the text is then 16 bytes long.
  EXPECT_TRUE(text.replaceSelection(U"w\u00F6rld \u20AC"));
  EXPECT_EQ(text.utf8(), "hello w\xC3\xB6rld \xE2\x82\xAC");
  EXPECT_EQ(text.caret(), 13U);
  EXPECT_FALSE(text.hasSelection());
}

TEST(EditTextTest, LimitCutsInsertedTextButNotWhatIsThere) {
  CEditText text("abcdef");
  text.setLimit(4);
  text.select(6, 6);
  // Six code points already exceed the limit of 4, so there is no room: the call reports no
  // change, and the excess stays.
  EXPECT_FALSE(text.replaceSelection(U"x"));
  EXPECT_EQ(text.utf8(), "abcdef");

  text.select(0, 4);  // 2 remain, so 2 of the 3 fit
  EXPECT_TRUE(text.replaceSelection(U"\u00E9\u00E9\u00E9"));
  // The literal is split because a hex escape swallows every hex digit after it; joined, "ef"
  // would become part of \xA9.
  EXPECT_EQ(text.utf8(),
            "\xC3\xA9\xC3\xA9"
            "ef");
  EXPECT_EQ(text.caret(), 2U);

  // Zero does not forbid text; it raises the limit to the largest one.
  text.setLimit(0);
  EXPECT_EQ(text.limit(), CEditText::kLargestLimit);
}

struct RemoveCase {
  const char* name;
  const char* before;
  long anchor;
  long caret;
  bool backward;
  // The expected return value: false when there is no selection and nothing on that side to
  // remove.
  bool changed;
  const char* after;
  std::size_t caretAfter;
};

class EditTextRemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(EditTextRemoveTest, RemovesSelectionOrOneStep) {
  const RemoveCase& c = GetParam();
  CEditText text(c.before);
  text.select(c.anchor, c.caret);
  EXPECT_EQ(c.backward ? text.removeBackward() : text.removeForward(), c.changed);
  EXPECT_EQ(text.utf8(), c.after);
  EXPECT_EQ(text.caret(), c.caretAfter);
  EXPECT_FALSE(text.hasSelection());
}

// Positions are code points, so Backspace at 3 in the mixed text removes all three bytes of the
// euro sign and leaves the caret at 2. With a selection both directions do the same: 4 to 1
// removes "bcd" and the caret goes to the lower end, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextRemoveTest,
    testing::Values(RemoveCase{"BackspaceMultiByte", kMixedWidths, 3, 3, true, true,
                               "a\xC3\xA9\xF0\x9F\x98\x80", 2},
                    RemoveCase{"DeleteFourByte", kMixedWidths, 3, 3, false, true,
                               "a\xC3\xA9\xE2\x82\xAC", 3},
                    RemoveCase{"BackspaceSelection", "abcdef", 4, 1, true, true, "aef", 1},
                    RemoveCase{"DeleteSelection", "abcdef", 1, 4, false, true, "aef", 1},
                    RemoveCase{"BackspaceLineBreak", "ab\r\ncd", 4, 4, true, true, "abcd", 2},
                    RemoveCase{"DeleteLineBreak", "ab\r\ncd", 2, 2, false, true, "abcd", 2},
                    RemoveCase{"BackspaceAtStart", "ab", 0, 0, true, false, "ab", 0},
                    RemoveCase{"DeleteAtEnd", "ab", 2, 2, false, false, "ab", 2}),
    [](const testing::TestParamInfo<RemoveCase>& tested) {
      return std::string(tested.param.name);
    });

TEST(EditTextTest, StepsOverALineBreakAsOnePlace) {
  // The carriage return is at 1, its line feed at 2, "b" at 3, the lone line feed at 4 and "c" at
  // 5. Steps never stop at 2, and at either end of the text the position stays put.
  const CEditText text("a\r\nb\nc");
  EXPECT_EQ(text.nextPosition(1), 3U);
  EXPECT_EQ(text.previousPosition(3), 1U);
  EXPECT_EQ(text.nextPosition(4), 5U);  // a lone line feed is one step too
  EXPECT_EQ(text.previousPosition(0), 0U);
  EXPECT_EQ(text.nextPosition(6), 6U);
}

TEST(EditTextTest, MovingWithoutExtendCollapsesAndWithExtendKeepsTheAnchor) {
  CEditText text("abcdef");
  text.moveCaret(2, false);
  // Extending moves only the caret, so the anchor stays at the 2 set by the plain move before.
  text.moveCaret(5, true);
  EXPECT_EQ(text.anchor(), 2U);
  EXPECT_EQ(text.selectionEnd(), 5U);
  text.moveCaret(99, false);
  EXPECT_EQ(text.caret(), 6U);
  EXPECT_FALSE(text.hasSelection());
}

TEST(EditTextTest, FindsTheWordOrSpacesAroundAPosition) {
  const CEditText text("one  two");
  // The pairs are half-open ranges. Position 3, where "one" ends and the spaces begin, belongs to
  // the run that starts there; 8 is the end of the text, so it falls to the word before it.
  EXPECT_EQ(text.wordAround(1), std::make_pair(std::size_t{0}, std::size_t{3}));
  EXPECT_EQ(text.wordAround(3), std::make_pair(std::size_t{3}, std::size_t{5}));
  EXPECT_EQ(text.wordAround(8), std::make_pair(std::size_t{5}, std::size_t{8}));
  EXPECT_EQ(CEditText().wordAround(0), std::make_pair(std::size_t{0}, std::size_t{0}));
}

}  // namespace
}  // namespace pocketeye
