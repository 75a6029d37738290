#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/resource_table.h"

namespace pocketeye {
namespace {

constexpr std::string_view kHeader = "SIZE 240 268\nFONT 8 \"Tahoma\"\n";

TEST(DialogTemplate, ReadsHeaderAndItems) {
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
  std::string name;
  std::string text;
};

class BrokenTemplate : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTemplate, IsRefused) {
  EXPECT_FALSE(parseDialogTemplate(GetParam().text));
}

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
  EXPECT_FALSE(styleFlag("ws_visible").has_value());
}

// Every dialog and page of the program, with one item each that its layout must hold.
struct BuiltInCase {
  int number;
  int itemId;
};

class BuiltInTemplate : public testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInTemplate, ParsesAndKeepsItsItemsInsideTheDialog) {
  const auto bytes = findResource(ResourceType::Dialog, GetParam().number);
  ASSERT_TRUE(bytes.has_value());
  const auto dialog =
      parseDialogTemplate({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->fontFace, "Tahoma");
  bool found = false;
  for (const auto& item : dialog->items) {
    SCOPED_TRACE(item.id);
    found = found || item.id == GetParam().itemId;
    EXPECT_GE(item.x, 0);
    EXPECT_GE(item.y, 0);
    EXPECT_GT(item.cx, 0);
    EXPECT_GT(item.cy, 0);
    EXPECT_LE(item.x + item.cx, dialog->cx);
    // The hidden drop-down list of the login form reaches below its edit, as laid out.
    if (item.className != "COMBOBOX") {
      EXPECT_LE(item.y + item.cy, dialog->cy);
    }
  }
  EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInTemplate,
                         testing::Values(BuiltInCase{131, 1006}, BuiltInCase{133, 1007}));

}  // namespace
}  // namespace pocketeye
