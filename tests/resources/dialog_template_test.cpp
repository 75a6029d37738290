/*
 * Checks the dialog template parser on texts written here and on the built-in templates. The
 * written texts go through parseDialogTemplate, first for the values it reads out and then, in a
 * table of broken texts, for what it refuses. The built-in templates are loaded by number through
 * loadDialogTemplate and compared with tables of sizes, rectangles and visibility, so a change to
 * a covered layout value has to be made in those tables too. The tests share no state, and those
 * that read a dialog first assert that it is there, because they dereference the optional.
 */
#include "resources/dialog_template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace pocketeye {
namespace {

// The valid start that the broken cases build on: with SIZE and FONT in order, the line added
// after them is the only reason to refuse the text. A string_view turns into a std::string only
// explicitly, hence std::string{kHeader} at each use.
constexpr std::string_view kHeader = "SIZE 240 268\nFONT 8 \"Tahoma\"\n";

TEST(DialogTemplate, ReadsHeaderAndItems) {
  // The text mixes in what has to be passed over: a # line, an empty line and one \r\n ending
  // among plain \n ones. A carriage return left on the SIZE line would spoil its last number, 268.
  const auto dialog = parseDialogTemplate(
      "# a comment\n"
      "SIZE 240 268\r\n"
      "FONT 8 \"Tahoma\"\n"
      "\n"
      "CAPTION \"LOGIN\"\n"
      "STYLE WS_VISIBLE|WS_CAPTION|DS_SETFONT\n"
      "ITEM 1090 STATIC SS_LEFT \"Address\" 8 9 226 13\n"
      "ITEM 1011 EDIT ES_PASSWORD|0x80 \"\" 8 141 226 20\n");
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->cx, 240);
  EXPECT_EQ(dialog->cy, 268);
  EXPECT_EQ(dialog->fontPoints, 8);
  EXPECT_EQ(dialog->fontFace, "Tahoma");
  EXPECT_EQ(dialog->caption, "LOGIN");
  // WS_VISIBLE 0x10000000, WS_CAPTION 0x00C00000 and DS_SETFONT 0x40, joined by or.
  EXPECT_EQ(dialog->style, 0x10C00040u);
  ASSERT_EQ(dialog->items.size(), 2u);
  const auto& label = dialog->items[0];
  EXPECT_EQ(label.id, 1090);
  EXPECT_EQ(label.className, "STATIC");
  EXPECT_EQ(label.text, "Address");
  EXPECT_EQ(label.x, 8);
  EXPECT_EQ(label.y, 9);
  EXPECT_EQ(label.cx, 226);
  EXPECT_EQ(label.cy, 13);
  // A style may mix names and hexadecimal numbers: ES_PASSWORD is 0x20, and 0x20 | 0x80 gives
  // 0xA0.
  EXPECT_EQ(dialog->items[1].style, 0xA0u);
  EXPECT_EQ(dialog->items[1].text, "");
}

TEST(DialogTemplate, TextKeepsEscapedQuotesBackslashesAndSpaces) {
  const auto dialog = parseDialogTemplate(std::string{kHeader} +
                                          "ITEM 7 STATIC 0 \"say \\\"hi\\\" \\\\ now\" 0 0 1 1\n");
  ASSERT_TRUE(dialog.has_value());
  ASSERT_EQ(dialog->items.size(), 1u);
  EXPECT_EQ(dialog->items[0].text, "say \"hi\" \\ now");
}

struct BrokenCase {
  // Becomes part of the gtest name as it stands, so it has to be unique in its table and hold only
  // letters, digits and underscores.
  std::string name;
  std::string text;
};

class BrokenTemplate : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTemplate, IsRefused) {
  EXPECT_FALSE(parseDialogTemplate(GetParam().text));
}

// Each text has one defect, so a failing case points at one check. SizeNotFirst holds both header
// lines and is wrong only in their order. ItemOpenQuote never closes its quote, so the four
// numbers fall inside the text. ItemNumberWithTail guards against number reading that stops at the
// first non-digit and would take 1x as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplate,
    testing::Values(
        BrokenCase{"Empty", ""}, BrokenCase{"NoFont", "SIZE 240 268\n"},
        BrokenCase{"NoSize", "FONT 8 \"Tahoma\"\n"},
        BrokenCase{"SizeNotFirst", "FONT 8 \"Tahoma\"\nSIZE 240 268\n"},
        BrokenCase{"ZeroSize", "SIZE 0 268\nFONT 8 \"Tahoma\"\n"},
        BrokenCase{"FontFaceUnquoted", "SIZE 240 268\nFONT 8 Tahoma\n"},
        BrokenCase{"UnknownKeyword", std::string{kHeader} + "MENU 139\n"},
        BrokenCase{"UnknownStyle", std::string{kHeader} + "STYLE WS_SHOUTING\n"},
        BrokenCase{"EmptyStylePart", std::string{kHeader} + "STYLE WS_VISIBLE|\n"},
        BrokenCase{"BadHexStyle", std::string{kHeader} + "STYLE 0xZZ\n"},
        BrokenCase{"ItemMissingHeight", std::string{kHeader} + "ITEM 1 STATIC 0 \"a\" 1 2 3\n"},
        BrokenCase{"ItemExtraWord", std::string{kHeader} + "ITEM 1 STATIC 0 \"a\" 1 2 3 4 5\n"},
        BrokenCase{"ItemUnquotedText", std::string{kHeader} + "ITEM 1 STATIC 0 a 1 2 3 4\n"},
        BrokenCase{"ItemOpenQuote", std::string{kHeader} + "ITEM 1 STATIC 0 \"a 1 2 3 4\n"},
        BrokenCase{"ItemNumberWithTail", std::string{kHeader} + "ITEM 1x STATIC 0 \"\" 1 2 3 4\n"},
        BrokenCase{"CaptionUnquoted", std::string{kHeader} + "CAPTION LOGIN\n"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(StyleFlag, KnowsTheWindowSystemNames) {
  EXPECT_EQ(styleFlag("WS_VISIBLE"), 0x10000000u);
  EXPECT_EQ(styleFlag("ES_AUTOHSCROLL"), 0x80u);
  EXPECT_EQ(styleFlag("BS_AUTOCHECKBOX"), 0x3u);
  // Names match by exact case. An unknown name gives no value instead of 0, since 0 is a real
  // style, as SS_LEFT is.
  EXPECT_FALSE(styleFlag("ws_visible").has_value());
}

// Sorted, so that two templates may list their items in a different order and still compare equal.
// Repeated ids are kept, so an item present twice in only one of them still shows as a difference.
std::vector<int> itemIds(const DialogTemplate& dialog) {
  std::vector<int> ids;
  for (const auto& item : dialog.items)
    ids.push_back(item.id);
  std::ranges::sort(ids);
  return ids;
}

// Every dialog and page as a portrait and landscape pair, with the sizes of both.
struct PairCase {
  int portrait;
  int landscape;
  int portraitCx;
  int portraitCy;
  int landscapeCx;
  int landscapeCy;
};

class BuiltInPair : public testing::TestWithParam<PairCase> {};

// The item lists are compared by id only; classes, texts and styles may differ between the two
// orientations without failing here.
TEST_P(BuiltInPair, BothOrientationsParseWithTheirSizesAndTheSameItems) {
  const auto& param = GetParam();
  const auto portrait = loadDialogTemplate(param.portrait);
  const auto landscape = loadDialogTemplate(param.landscape);
  ASSERT_TRUE(portrait.has_value());
  ASSERT_TRUE(landscape.has_value());
  EXPECT_EQ(portrait->cx, param.portraitCx);
  EXPECT_EQ(portrait->cy, param.portraitCy);
  EXPECT_EQ(landscape->cx, param.landscapeCx);
  EXPECT_EQ(landscape->cy, param.landscapeCy);
  EXPECT_EQ(portrait->fontFace, "Tahoma");
  EXPECT_EQ(portrait->fontPoints, 8);
  EXPECT_FALSE(portrait->items.empty());
  EXPECT_EQ(itemIds(*portrait), itemIds(*landscape));
}

TEST_P(BuiltInPair, EveryItemLiesInsideItsDialog) {
  for (const int number : {GetParam().portrait, GetParam().landscape}) {
    const auto dialog = loadDialogTemplate(number);
    ASSERT_TRUE(dialog.has_value());
    for (const auto& item : dialog->items) {
      // Names the dialog and item in a failure message, which the bare comparisons below would
      // leave out.
      SCOPED_TRACE(testing::Message() << number << " item " << item.id);
      EXPECT_GE(item.x, 0);
      EXPECT_GE(item.y, 0);
      EXPECT_GT(item.cx, 0);
      EXPECT_GT(item.cy, 0);
      // An item may touch the edge: item 1066 of dialog 160 starts at 0 and is 240 wide in a
      // dialog of 240, so 240 <= 240 passes.
      EXPECT_LE(item.x + item.cx, dialog->cx);
      // A drop-down list reaches below its edit field, as combo boxes are laid out.
      if (item.className != "COMBOBOX") {
        EXPECT_LE(item.y + item.cy, dialog->cy);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltInPair,
    testing::Values(PairCase{131, 133, 240, 268, 320, 188}, PairCase{195, 196, 240, 294, 320, 214},
                    PairCase{160, 171, 240, 294, 320, 214}, PairCase{164, 167, 240, 264, 320, 186},
                    PairCase{165, 170, 240, 264, 320, 186}, PairCase{194, 193, 240, 264, 320, 186},
                    PairCase{161, 172, 240, 264, 320, 186}),
    [](const auto& row) {
      // The text has spaces, which gtest does not accept in a test name, so it goes through
      // caseName instead of being returned directly.
      return caseName("dialogs " + std::to_string(row.param.portrait) + " " +
                      std::to_string(row.param.landscape));
    });

// Items whose place is fixed, with their rectangle and whether they are shown.
struct ItemCase {
  int number;
  int id;
  int x;
  int y;
  int cx;
  int cy;
  bool visible;
};

class BuiltInItem : public testing::TestWithParam<ItemCase> {};

TEST_P(BuiltInItem, SitsWhereTheLayoutPutsIt) {
  const auto& param = GetParam();
  const auto dialog = loadDialogTemplate(param.number);
  ASSERT_TRUE(dialog.has_value());
  // Searches by the id member and stops at the first match; the iterator may be dereferenced only
  // after the comparison with end().
  const auto item = std::ranges::find(dialog->items, param.id, &DialogItem::id);
  ASSERT_NE(item, dialog->items.end());
  EXPECT_EQ(item->x, param.x);
  EXPECT_EQ(item->y, param.y);
  EXPECT_EQ(item->cx, param.cx);
  EXPECT_EQ(item->cy, param.cy);
  // Dereferencing the flag relies on styleFlag knowing WS_VISIBLE, which the StyleFlag test
  // checks. The inner brackets are needed because != binds tighter than &.
  EXPECT_EQ((item->style & *styleFlag("WS_VISIBLE")) != 0, param.visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInItem,
                         testing::Values(ItemCase{131, 1006, 27, 208, 82, 53, true},
                                         ItemCase{133, 1007, 234, 99, 82, 53, true},
                                         ItemCase{131, 1008, 8, 25, 226, 115, false},
                                         ItemCase{195, 1100, 199, 268, 29, 20, true},
                                         ItemCase{196, 1108, 169, 186, 79, 28, false},
                                         ItemCase{160, 1066, 0, 57, 240, 180, true},
                                         ItemCase{171, 1068, 249, 144, 68, 36, true}),
                         [](const auto& row) {
                           return caseName("dialog " + std::to_string(row.param.number) + " item " +
                                           std::to_string(row.param.id));
                         });

TEST(BuiltInTemplate, MainTabControlKeepsItsClassAndStyle) {
  const auto dialog = loadDialogTemplate(195);
  ASSERT_TRUE(dialog.has_value());
  const auto tabs = std::ranges::find(dialog->items, 1069, &DialogItem::id);
  ASSERT_NE(tabs, dialog->items.end());
  EXPECT_EQ(tabs->className, "SysTabControl32");
  // The mask keeps the low 16 bits, where a control class has its own styles. Window styles such
  // as WS_VISIBLE lie in the high half and do not affect this check.
  EXPECT_EQ(tabs->style & 0xFFFFu, 0x802u);
}

TEST(BuiltInTemplate, MissingNumberLoadsNone) {
  // The resource table test finds 139 as a menu, so a lookup that ignored the resource type would
  // be noticed here.
  EXPECT_FALSE(loadDialogTemplate(132).has_value());
  EXPECT_FALSE(loadDialogTemplate(139).has_value());
}

}  // namespace
}  // namespace pocketeye
