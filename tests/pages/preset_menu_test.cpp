#include "pages/preset_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocketeye {
namespace {

struct Item {
  int id;
  std::string text;
  bool separator;

  bool operator==(const Item&) const = default;
};

std::vector<Item> itemsOf(const CMenu& menu) {
  std::vector<Item> items;
  for (int position = 0; position < menu.itemCount(); ++position) {
    const CMenu::Item& item = *menu.item(position);
    items.push_back({item.id, item.text, item.separator()});
  }
  return items;
}

CPresetInfo counted(int count) {
  CPresetInfo presets;
  presets.listStyle = CPresetInfo::kCountedListStyle;
  presets.presetCount = count;
  presets.enabled.fill(1);
  return presets;
}

TEST(PresetMenuTest, ACountOfFortyShowsTheThirtyTwoSlotsTheRecordHas) {
  CMenu popup;
  popup.appendMenu(0, 32771, "Dummy");
  CPresetMenu menu;
  menu.build(popup, counted(40));
  const std::vector<Item> items = itemsOf(popup);
  ASSERT_EQ(items.size(), 32U);
  EXPECT_EQ(items.front(), (Item{62000, "Preset 01", false}));
  EXPECT_EQ(items.back(), (Item{62031, "Preset 32", false}));
  EXPECT_EQ(menu.presetOf(62031), 31);
  EXPECT_FALSE(menu.presetOf(62032));
  EXPECT_FALSE(menu.presetOf(61999));
}

TEST(PresetMenuTest, CountedStyleListsTheSetPresetsAndRemembersWhichEachItemIs) {
  CPresetInfo presets = counted(5);
  presets.enabled = {1, 0, 1, 0, 1};
  presets.names[0] = "Gate";
  presets.names[4] = "Yard";
  CMenu popup;
  CPresetMenu menu;
  menu.build(popup, presets);
  EXPECT_EQ(itemsOf(popup),
            (std::vector<Item>{
                {62000, "Gate", false}, {62001, "Preset 03", false}, {62002, "Yard", false}}));
  EXPECT_EQ(menu.presetOf(62000), 0);
  EXPECT_EQ(menu.presetOf(62001), 2);
  EXPECT_EQ(menu.presetOf(62002), 4);

  presets.showAll = 1;
  menu.build(popup, presets);
  EXPECT_EQ(popup.itemCount(), 5);
  EXPECT_EQ(menu.presetOf(62001), 1);
}

TEST(PresetMenuTest, OtherStylesListSixteenNamesAndTheShortcutsUpToTheFirstUnusedOne) {
  CPresetInfo presets;
  presets.names[1] = "Door";
  presets.shortcuts[0] = {"Home", 5};
  presets.shortcuts[1] = {"Desk", 12};
  presets.shortcuts[2] = {"", 3};
  presets.shortcuts[3] = {"Never", 4};
  CMenu popup;
  CPresetMenu menu;
  menu.build(popup, presets);
  const std::vector<Item> items = itemsOf(popup);
  ASSERT_EQ(items.size(), 19U);
  EXPECT_EQ(items[0], (Item{62000, "", false}));
  EXPECT_EQ(items[1], (Item{62001, "Door", false}));
  EXPECT_EQ(items[15], (Item{62015, "", false}));
  EXPECT_TRUE(items[16].separator);
  EXPECT_EQ(items[17], (Item{62016, "Home", false}));
  EXPECT_EQ(items[18], (Item{62017, "Desk", false}));
  EXPECT_EQ(menu.presetOf(62001), 1);
  EXPECT_EQ(menu.presetOf(62016), 5);
  EXPECT_EQ(menu.presetOf(62017), 12);
  // A shortcut without a name keeps the item's own number, as one past the shortcuts does.
  EXPECT_EQ(menu.presetOf(62018), 18);
  EXPECT_EQ(menu.presetOf(62025), 25);
}

TEST(PresetMenuTest, ShortcutsNeedTheFirstToBeUsable) {
  CPresetInfo presets;
  presets.shortcuts[0] = {"Home", -1};
  presets.shortcuts[1] = {"Desk", 2};
  CMenu popup;
  CPresetMenu menu;
  menu.build(popup, presets);
  EXPECT_EQ(popup.itemCount(), 16);
}

}  // namespace
}  // namespace pocketeye
