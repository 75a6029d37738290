#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "probe_dialog.h"
#include "support/headless_screen.h"
#include "ui/image_button.h"
#include "ui/skinned_frame.h"

namespace pocketeye {
namespace {

using testing::CProbeDialog;
using testing::CSkinnedFrame;
using testing::HeadlessScreen;

constexpr int kAddress = 1104;
constexpr int kPort = 1009;
constexpr int kName = 1010;
constexpr int kPassword = 1011;
constexpr int kRemember = 1005;
constexpr int kConnect = 1006;
constexpr int kExit = 1007;
constexpr int kMissing = 9999;
constexpr int kFrameFocus = -1;

// left, right, up, down; the same in both orientations.
constexpr NavigationEntry kTable[] = {
    {kAddress, NAV_SWALLOW, NAV_STOP, NAV_PARENT, kPort},
    {kPort, 0, kName, kAddress, kName},
    {kName, 0, kPort, kPort, kPassword},
    {kPassword, 0, kPort, kName, kRemember},
    {kRemember, 0, 0, kPassword, kConnect},
    {kConnect, 0, 0, kRemember, kMissing},
};

std::vector<NavigationEntry> bothOrientations() {
  std::vector<NavigationEntry> entries(std::begin(kTable), std::end(kTable));
  entries.insert(entries.end(), std::begin(kTable), std::end(kTable));
  return entries;
}

class NavigationTest : public ::testing::Test {
 protected:
  NavigationTest() {
    EXPECT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, 480, 640}, nullptr, 0));
    dialog.setKeyNavigation(true);
    dialog.loadNavigationTable(bothOrientations());
    EXPECT_TRUE(dialog.createModeless(frame));
    dialog.showWindow(SW_SHOW);
    dialog.moveWindow({0, 0, 480, 640});
    screen.system().processPending();
  }

  // What the dialog's pre-translation does with a key for the focused control.
  bool keyFrom(int focusedId, int key, MessageId message = WM_KEYDOWN) {
    CWnd* focused = dialog.dlgItem(focusedId);
    focused->setFocus();
    Msg msg{focused->handle(), message, static_cast<WParam>(key), 0};
    return dialog.preTranslateMessage(msg);
  }
  int focusedId() {
    CWnd* focused = CWnd::focus();
    if (focused == &frame) return kFrameFocus;
    return focused != nullptr && focused->parent() == &dialog ? focused->dlgCtrlId() : 0;
  }

  HeadlessScreen screen{{480, 640}};
  CSkinnedFrame frame;
  CProbeDialog dialog;
};

struct NavigationCase {
  std::string name;
  int from;
  int key;
  std::vector<int> disabled;
  std::vector<int> hidden;
  bool consumed;
  int focusAfter;
};

class NavigationChainTest : public NavigationTest,
                            public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationChainTest, MovesTheFocusAlongTheTable) {
  const NavigationCase& row = GetParam();
  for (const int id : row.disabled)
    dialog.dlgItem(id)->enableWindow(false);
  for (const int id : row.hidden)
    dialog.dlgItem(id)->showWindow(SW_HIDE);
  EXPECT_EQ(keyFrom(row.from, row.key), row.consumed);
  EXPECT_EQ(focusedId(), row.focusAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, NavigationChainTest,
    ::testing::Values(
        NavigationCase{"ToTheNeighbour", kAddress, VK_DOWN, {}, {}, true, kPort},
        NavigationCase{
            "ThroughDisabledAndHidden", kAddress, VK_DOWN, {kPort}, {kName}, true, kPassword},
        // Password -> Port (disabled) -> Name (hidden) -> Port again: the key goes on.
        NavigationCase{
            "BackToAVisitedOne", kPassword, VK_RIGHT, {kPort}, {kName}, false, kPassword},
        NavigationCase{"Swallow", kAddress, VK_LEFT, {}, {}, true, kAddress},
        NavigationCase{"Stop", kAddress, VK_RIGHT, {}, {}, false, kAddress},
        NavigationCase{"Parent", kAddress, VK_UP, {}, {}, true, kFrameFocus},
        NavigationCase{"NeighbourWithoutAControl", kConnect, VK_DOWN, {}, {}, false, kConnect},
        NavigationCase{"ControlWithoutAnEntry", kExit, VK_DOWN, {}, {}, false, kExit},
        NavigationCase{"NotADirectionKey", kAddress, VK_TAB, {}, {}, false, kAddress}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(NavigationTest, KeyUpsAndHotKeysNeverMoveTheFocus) {
  EXPECT_FALSE(keyFrom(kAddress, VK_DOWN, WM_KEYUP));
  EXPECT_FALSE(keyFrom(kAddress, VK_DOWN, WM_HOTKEY));
  EXPECT_EQ(focusedId(), kAddress);
}

TEST_F(NavigationTest, WithoutKeyNavigationTheTableIsNotUsed) {
  dialog.setKeyNavigation(false);
  EXPECT_FALSE(keyFrom(kAddress, VK_DOWN));
  EXPECT_EQ(focusedId(), kAddress);
}

TEST_F(NavigationTest, ArrowsMoveTheCaretWhileItCanMove) {
  CWnd* address = dialog.dlgItem(kAddress);
  address->setWindowText("abc");
  address->setFocus();
  address->sendMessage(EM_SETSEL, 1, 1);
  Msg left{address->handle(), WM_KEYDOWN, VK_LEFT, 0};
  EXPECT_FALSE(dialog.preTranslateMessage(left)) << "the edit takes it; no swallowing";
  address->sendMessage(EM_SETSEL, 0, 0);
  EXPECT_TRUE(dialog.preTranslateMessage(left)) << "at the start the table's swallow applies";
  EXPECT_EQ(focusedId(), kAddress);
}

TEST_F(NavigationTest, CustomIdsHaveTheirKeysAndFocusTargetFromTheSubclass) {
  dialog.addCustomId(kRemember);
  dialog.focusTarget = [this](int) { return dialog.dlgItem(kExit); };
  EXPECT_TRUE(keyFrom(kPassword, VK_DOWN));
  EXPECT_EQ(focusedId(), kExit);
  EXPECT_TRUE(keyFrom(kRemember, VK_DOWN, WM_KEYUP)) << "the subclass consumes key-ups";
  EXPECT_TRUE(keyFrom(kRemember, VK_DOWN)) << "key-downs go on to the table";
  EXPECT_EQ(focusedId(), kConnect);
  EXPECT_EQ(dialog.customKeys, (std::vector<int>{kRemember, kRemember}));
}

TEST_F(NavigationTest, EnterOnAFocusedImageButtonClicksItOnce) {
  CImageButton connect;
  ASSERT_TRUE(connect.subclassDlgItem(kConnect, dialog));
  connect.setFocus();
  screen.key(VK_RETURN);
  EXPECT_EQ(dialog.clicked, (std::vector<int>{kConnect}));
}

TEST(NavigationTableTest, AKeyKeepsItsFirstEntryAndOrientationsStayApart) {
  CNavigationTable table;
  constexpr NavigationEntry kEntries[] = {{1, 2, 3, 4, 5}, {1, 6, 7, 8, 9}};
  table.load(kEntries);
  table.add(CSizeAwareDlg::kPortrait, {1, 0, 0, 0, 0});
  EXPECT_EQ(table.neighbour(CSizeAwareDlg::kPortrait, 1, VK_LEFT), 2);
  EXPECT_EQ(table.neighbour(CSizeAwareDlg::kLandscape, 1, VK_DOWN), 9);
  EXPECT_EQ(table.neighbour(CSizeAwareDlg::kUnknownOrientation, 1, VK_DOWN), std::nullopt);
  EXPECT_EQ(table.neighbour(CSizeAwareDlg::kPortrait, 2, VK_DOWN), std::nullopt);
}

}  // namespace
}  // namespace pocketeye
