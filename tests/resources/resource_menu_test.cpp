/*
 * Checks the menu text parser and the embedded preset menu. parseMenu turns POPUP, ITEM and END
 * lines into a list of popups with their items in file order, or refuses the whole text, as the
 * broken cases show. loadMenu is then tried by number, both for the existing menu and for numbers
 * that have none.
 */
#include "resources/resource_menu.h"

#include <gtest/gtest.h>

#include <string>

namespace pocketeye {
namespace {

TEST(ResourceMenu, ReadsPopupsWithTheirItemsInOrder) {
  // The text includes a # line, indented items and one \r\n ending, none of which may end up in
  // the result. The second popup has no items, which is allowed.
  const auto menu = parseMenu(
      "# presets\n"
      "POPUP \"Preset Go\"\r\n"
      "  ITEM 32771 \"Dummy\"\n"
      "  ITEM 32772 \"Gate \\\"A\\\"\"\n"
      "END\n"
      "POPUP \"Other\"\n"
      "END\n");
  ASSERT_TRUE(menu.has_value());
  ASSERT_EQ(menu->size(), 2u);
  EXPECT_EQ((*menu)[0].text, "Preset Go");
  ASSERT_EQ((*menu)[0].items.size(), 2u);
  EXPECT_EQ((*menu)[0].items[0].id, 32771);
  EXPECT_EQ((*menu)[0].items[0].text, "Dummy");
  EXPECT_EQ((*menu)[0].items[1].id, 32772);
  EXPECT_EQ((*menu)[0].items[1].text, "Gate \"A\"");
  EXPECT_EQ((*menu)[1].text, "Other");
  EXPECT_TRUE((*menu)[1].items.empty());
}

struct BrokenCase {
  std::string name;
  std::string text;
};

class BrokenMenu : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMenu, IsRefused) {
  EXPECT_FALSE(parseMenu(GetParam().text).has_value());
}

// NestedPopup has a matching END for both popups, so only the nesting can be the reason to refuse
// it. Empty holds just a comment, so a text without a popup is no menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMenu,
    testing::Values(BrokenCase{"Empty", "# nothing\n"},
                    BrokenCase{"ItemOutsidePopup", "ITEM 1 \"a\"\n"},
                    BrokenCase{"EndWithoutPopup", "END\n"},
                    BrokenCase{"PopupLeftOpen", "POPUP \"a\"\nITEM 1 \"b\"\n"},
                    BrokenCase{"NestedPopup", "POPUP \"a\"\nPOPUP \"b\"\nEND\nEND\n"},
                    BrokenCase{"ItemWithoutText", "POPUP \"a\"\nITEM 1\nEND\n"},
                    BrokenCase{"ItemWithoutNumber", "POPUP \"a\"\nITEM \"b\"\nEND\n"},
                    BrokenCase{"TrailingWord", "POPUP \"a\" x\nEND\n"},
                    BrokenCase{"UnknownKeyword", "POPUP \"a\"\nSEPARATOR\nEND\n"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(ResourceMenu, PresetMenuHoldsOnePlaceholderItem) {
  const auto menu = loadMenu(139);
  ASSERT_TRUE(menu.has_value());
  ASSERT_EQ(menu->size(), 1u);
  EXPECT_EQ(menu->front().text, "Preset Go");
  ASSERT_EQ(menu->front().items.size(), 1u);
  EXPECT_EQ(menu->front().items.front().id, 32771);
  EXPECT_EQ(menu->front().items.front().text, "Dummy");
}

TEST(ResourceMenu, MissingNumberLoadsNone) {
  EXPECT_FALSE(loadMenu(138).has_value());
  // 131 exists as a dialog, so the type has to count in the lookup as well as the number.
  EXPECT_FALSE(loadMenu(131).has_value());
}

}  // namespace
}  // namespace pocketeye
