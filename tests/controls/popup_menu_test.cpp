/*
 * Checks popup menus by running them modally on a headless screen and by examining the rectangles
 * popupMenuLayout returns. trackPopupMenu does not return until the menu closes, so each test
 * queues its keys and taps on script_ before calling track. The outcome is then read from the
 * returned id and from the commands the owner window recorded. The last test needs no screen: it
 * loads a menu resource and edits its items.
 */
#include "controls/popup_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/headless_screen.h"
#include "support/modal_script.h"

namespace pocketeye {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Above 32767, so the id only comes through intact if the low word of the command is read as
// unsigned.
constexpr int kFirstPreset = 62000;

// Records the ids of the commands it receives, so a test can tell a command that was sent from one
// that was only returned.
class COwnerWindow : public CWnd {
 public:
  std::vector<int> commands;

 protected:
  bool onCommand(WParam wParam, LParam) override {
    commands.push_back(loWord(wParam));
    return true;
  }
};

class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.create("", "", WS_POPUP | WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
    owner_.setFocus();
    // The tests refer to these items by index: 0 can be chosen, 1 is grayed, 2 is the separator
    // and 3 is the checked one with id 62016.
    menu_.appendMenu(MF_STRING, kFirstPreset, "Preset 01");
    menu_.appendMenu(MF_STRING | MF_GRAYED, kFirstPreset + 1, "Preset 02");
    menu_.appendMenu(MF_SEPARATOR);
    menu_.appendMenu(MF_STRING | MF_CHECKED, kFirstPreset + 16, "Entrance");
    screen_.settle();
  }

  // Predicts where the menu will open. For a tap to hit its item, the point and flags must be
  // those later given to track.
  PopupMenuLayout layoutAt(Point at, unsigned flags) {
    CWindowSystem& windows = screen_.system();
    return popupMenuLayout(menu_, flags, at, windows.screen(), windows.dotsPerInch(),
                           windows.systemFont());
  }

  // The middle of item `index` of the menu shown with that layout.
  static Point itemCentre(const PopupMenuLayout& layout, int index) {
    // Item rectangles are relative to the menu's window and are shifted to screen coordinates for
    // tapping. An index past the last item makes at() throw.
    const Rect item = layout.items.at(static_cast<std::size_t>(index))
                          .offset(layout.window.left, layout.window.top);
    return {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  }

  bool menuShown() {
    const CWindowTree& tree = screen_.system().tree();
    return std::ranges::any_of(tree.topLevels(), [&tree](WindowHandle top) {
      const WindowNode* node = tree.find(top);
      // "#32768" is the class name Windows gives to menu windows.
      return node != nullptr && node->className == "#32768";
    });
  }

  // The default point is the one the tap tests pass to layoutAt; change them together.
  int track(unsigned flags, Point at = {40, 200}) {
    return trackPopupMenu(menu_, flags, at.x, at.y, owner_.handle());
  }

  testing::HeadlessScreen screen_;
  COwnerWindow owner_;
  CMenu menu_;
  testing::CModalScript script_;
};

TEST_F(PopupMenuTest, TapOnAnItemGivesItsCommandAndClosesTheMenu) {
  const PopupMenuLayout layout = layoutAt({40, 200}, TPM_RETURNCMD);
  bool shownMeanwhile = false;
  script_.then([&] {
    shownMeanwhile = menuShown();
    screen_.tap(itemCentre(layout, 3));
  });
  EXPECT_EQ(track(TPM_RETURNCMD), kFirstPreset + 16);
  EXPECT_TRUE(shownMeanwhile);
  EXPECT_FALSE(menuShown());
  // Lets a command that was posted by mistake reach the owner before the list is checked for being
  // empty.
  screen_.settle();
  EXPECT_THAT(owner_.commands, IsEmpty());
  EXPECT_EQ(CWnd::focus(), &owner_);
}

TEST_F(PopupMenuTest, WithoutReturnCmdTheOwnerGetsTheCommand) {
  script_.then([&] {
    screen_.key(VK_DOWN);
    screen_.key(VK_RETURN);
  });
  // Without TPM_RETURNCMD the id is still returned, and the owner also receives it as a command
  // once the screen has settled.
  EXPECT_EQ(track(TPM_LEFTALIGN), kFirstPreset);
  screen_.settle();
  EXPECT_THAT(owner_.commands, ElementsAre(kFirstPreset));
}

TEST_F(PopupMenuTest, SeparatorsAndGrayedItemsCannotBeChosen) {
  const PopupMenuLayout layout = layoutAt({40, 200}, TPM_RETURNCMD);
  bool stillShown = false;
  script_.then([&] {
    // Neither tap may choose anything or close the menu, otherwise the later keys would have no
    // menu to act on.
    screen_.tap(itemCentre(layout, 1));  // grayed
    screen_.tap(itemCentre(layout, 2));  // separator
    stillShown = menuShown();
    // Up from the last item skips the separator to the grayed one, where Enter does nothing;
    // Down skips it back to the last.
    screen_.key(VK_UP);
    screen_.key(VK_UP);
    screen_.key(VK_RETURN);
    // Keeps the earlier result, so the menu must have been up both after the taps and after Enter
    // on the grayed item.
    stillShown = stillShown && menuShown();
    screen_.key(VK_DOWN);
    screen_.key(VK_RETURN);
  });
  EXPECT_EQ(track(TPM_RETURNCMD), kFirstPreset + 16);
  EXPECT_TRUE(stillShown);
}

TEST_F(PopupMenuTest, ArrowsGoRoundTheItems) {
  script_.then([&] {
    screen_.key(VK_UP);    // from nothing, the last item
    screen_.key(VK_DOWN);  // round to the first
    screen_.key(VK_RETURN);
  });
  EXPECT_EQ(track(TPM_RETURNCMD), kFirstPreset);
}

struct CancelCase {
  const char* name;
  bool byKey;
};

class PopupMenuCancelTest : public PopupMenuTest,
                            public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PopupMenuCancelTest, EscapeOrATapOutsideGivesZeroAndNoCommand) {
  script_.then([&] {
    if (GetParam().byKey) {
      // An item is highlighted first, so that Escape has a choice to discard and the result must
      // still be zero.
      screen_.key(VK_DOWN);
      screen_.key(VK_ESCAPE);
    } else {
      // The menu opens at 40, 200, so this point near the top right corner is well outside it.
      screen_.tap({230, 10});
    }
  });
  // With no TPM_RETURNCMD a chosen item would send a command, which makes the empty list below a
  // real check.
  EXPECT_EQ(track(0), 0);
  screen_.settle();
  EXPECT_FALSE(menuShown());
  EXPECT_THAT(owner_.commands, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, PopupMenuCancelTest,
                         ::testing::Values(CancelCase{"Escape", true},
                                           CancelCase{"TapOutside", false}),
                         [](const ::testing::TestParamInfo<CancelCase>& cancel) {
                           return cancel.param.name;
                         });

TEST_F(PopupMenuTest, AlignmentPutsTheMenusEdgesAtThePoint) {
  const Point at{120, 250};
  const PopupMenuLayout bottom = layoutAt(at, TPM_BOTTOMALIGN);
  EXPECT_EQ(bottom.window.bottom, at.y);
  EXPECT_EQ(bottom.window.left, at.x);
  const PopupMenuLayout right = layoutAt(at, TPM_RIGHTALIGN | TPM_VCENTERALIGN);
  EXPECT_EQ(right.window.right, at.x);
  // Centred on 250, top + bottom should be 500; an odd height puts it off by one, as 81 dots from
  // 210 to 291 add up to 501.
  EXPECT_LE(std::abs(right.window.top + right.window.bottom - 2 * at.y), 1);
  const PopupMenuLayout centre = layoutAt({120, 10}, TPM_CENTERALIGN);
  EXPECT_LE(std::abs(centre.window.left + centre.window.right - 240), 1);
  EXPECT_EQ(centre.window.top, 10);
  ASSERT_EQ(bottom.items.size(), 4U);
  EXPECT_LT(bottom.items[2].height(), bottom.items[0].height());
}

TEST_F(PopupMenuTest, MenuStaysInsideTheScreen) {
  // Only five dots remain to the right and below, so the menu has to be moved back from the point
  // it was given.
  const PopupMenuLayout corner = layoutAt({235, 315}, 0);
  EXPECT_LE(corner.window.right, 240);
  EXPECT_LE(corner.window.bottom, 320);
  // The opposite corner: ending at 5, 20 would put the left and top edges at negative coordinates.
  const PopupMenuLayout above = layoutAt({5, 20}, TPM_BOTTOMALIGN | TPM_RIGHTALIGN);
  EXPECT_GE(above.window.left, 0);
  EXPECT_GE(above.window.top, 0);
}

TEST_F(PopupMenuTest, ShownBottomAlignedAtTheGoButtonsCorner) {
  const Point corner{20, 260};
  Rect shown;
  script_.then([&] {
    const CWindowTree& tree = screen_.system().tree();
    for (const WindowHandle top : tree.topLevels()) {
      const WindowNode* node = tree.find(top);
      // Reads the rectangle of the real window while it is up, where the alignment test above
      // looks only at the computed layout.
      if (node != nullptr && node->className == "#32768") shown = tree.windowRectOnScreen(*node);
    }
    screen_.key(VK_ESCAPE);
  });
  track(TPM_BOTTOMALIGN, corner);
  EXPECT_EQ(shown.bottom, corner.y);
  EXPECT_EQ(shown.left, corner.x);
}

TEST(MenuTest, PresetMenuResourceHasOnePopupTheProgramRefills) {
  std::optional<CMenu> presets = CMenu::load(139);
  ASSERT_TRUE(presets);
  ASSERT_EQ(presets->itemCount(), 1);
  CMenu* popup = presets->subMenu(0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->itemCount(), 1);
  EXPECT_EQ(popup->item(0)->id, 32771);
  EXPECT_EQ(popup->item(0)->text, "Dummy");
  // The placeholder has to go first; the count of 1 after appending shows that it did.
  popup->removeAll();
  popup->appendMenu(MF_STRING, kFirstPreset, "Preset 01");
  EXPECT_EQ(popup->itemCount(), 1);
  // Refused, as 1 is neither the id of an item nor a valid position in a menu with a single item.
  EXPECT_FALSE(popup->removeMenu(1));
  // Items are found by command id here, and an unknown id, such as 1 further down, gives false.
  EXPECT_TRUE(popup->checkMenuItem(kFirstPreset, true));
  EXPECT_TRUE(popup->item(0)->checked());
  EXPECT_TRUE(popup->enableMenuItem(kFirstPreset, false));
  EXPECT_TRUE(popup->item(0)->grayed());
  EXPECT_FALSE(popup->enableMenuItem(1, true));
  EXPECT_FALSE(CMenu::load(12345));
}

}  // namespace
}  // namespace pocketeye
