/*
 * Drives a tab control with taps, keys and direct calls, and checks its selection, its
 * notifications, the layout of its tabs and its pixels. The fixture creates a recording parent,
 * makeTabs fills a control under it, and tapTab turns a tab's rectangle into a screen tap. User
 * input asks the parent before the selection moves and tells it afterwards, while setCurSel sends
 * nothing. Each test owns its control as a local object, which is therefore destroyed before the
 * parent in the fixture.
 */
#include "controls/tab_ctrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace pocketeye {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kTabId = 1069;

// What the parent saw of its tab control: each notification with the selection at that moment.
struct Notice {
  int code;
  int selection;
  bool operator==(const Notice&) const = default;
};

class CRecordingParent : public CWnd {
 public:
  // Gathers notifications from creation onwards; nothing clears it between the steps of a test.
  std::vector<Notice> notices;
  std::vector<DrawItemStruct> drawn;
  bool refuseChange = false;

 protected:
  bool onNotify(NotifyHeader& header, LParam& result) override {
    // The selection is read while the notification is being handled, which shows whether it comes
    // before or after the switch. -2 marks a sender that is no CTabCtrl and cannot be mixed up
    // with -1, no selection.
    auto* tab = dynamic_cast<CTabCtrl*>(CWnd::fromHandle(header.from));
    notices.push_back({header.code, tab != nullptr ? tab->curSel() : -2});
    // A result of 1 to TCN_SELCHANGING refuses the change; for other codes it stays 0.
    result = header.code == TCN_SELCHANGING && refuseChange ? 1 : 0;
    return true;
  }
  void onDrawItem(int, DrawItemStruct& item) override { drawn.push_back(item); }
};

// A tab control that takes its notifications itself, as the page tab bar does.
class CReflectingTab : public CTabCtrl {
 public:
  std::vector<int> reflected;

 protected:
  bool onReflectedNotify(NotifyHeader& header, LParam& result) override {
    reflected.push_back(header.code);
    result = 0;
    // Returning true marks the notification as handled, and the parent then does not receive it.
    return true;
  }
};

class TabCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.create("", "", WS_POPUP | WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
  }

  void makeTabs(CTabCtrl& tabs, uint32_t styles, const std::vector<std::string>& texts,
                Rect rect = {0, 20, 240, 300}) {
    ASSERT_TRUE(tabs.create(CTabCtrl::kClassName, "", WS_CHILD | WS_VISIBLE | styles, rect,
                            &parent_, kTabId));
    for (const std::string& text : texts) {
      // Inserting at the current count appends, so the tabs keep the order of the texts.
      tabs.insertItem(tabs.itemCount(), TabItem{text, -1, 0});
    }
    screen_.settle();
  }

  // Taps the middle of the tab, in screen coordinates.
  void tapTab(CTabCtrl& tabs, int index) {
    // itemRect answers in the control's client coordinates and gives no value for an index without
    // a tab, while the tap needs screen coordinates.
    const std::optional<Rect> rect = tabs.itemRect(index);
    ASSERT_TRUE(rect);
    const Rect onScreen = tabs.clientToScreen(*rect);
    screen_.tap({(onScreen.left + onScreen.right) / 2, (onScreen.top + onScreen.bottom) / 2});
  }

  testing::HeadlessScreen screen_;
  CRecordingParent parent_;
};

TEST_F(TabCtrlTest, TapAsksTheParentFirstThenSwitchesAndTells) {
  CTabCtrl tabs;
  makeTabs(tabs, 0, {"Cameras", "I/O", "Server"});
  ASSERT_EQ(tabs.curSel(), 0);
  tapTab(tabs, 2);
  // The old tab 0 is still selected during TCN_SELCHANGING, and tab 2 already is during
  // TCN_SELCHANGE.
  EXPECT_THAT(parent_.notices, ElementsAre(Notice{TCN_SELCHANGING, 0}, Notice{TCN_SELCHANGE, 2}));
  EXPECT_EQ(tabs.curSel(), 2);
  EXPECT_EQ(CWnd::focus(), &tabs);
}

TEST_F(TabCtrlTest, RefusedChangeKeepsTheOldTabAndSendsNoSelChange) {
  CTabCtrl tabs;
  makeTabs(tabs, 0, {"Cameras", "I/O", "Server"});
  parent_.refuseChange = true;
  tapTab(tabs, 1);
  EXPECT_THAT(parent_.notices, ElementsAre(Notice{TCN_SELCHANGING, 0}));
  EXPECT_EQ(tabs.curSel(), 0);
}

TEST_F(TabCtrlTest, TapOnTheSelectedTabOrBesideTheTabsNotifiesNothing) {
  CTabCtrl tabs;
  makeTabs(tabs, 0, {"Cameras", "I/O"});
  tapTab(tabs, 0);
  screen_.tap({230, 30});   // right of the last tab, in the tab row
  screen_.tap({120, 200});  // the page area
  EXPECT_THAT(parent_.notices, IsEmpty());
  EXPECT_EQ(tabs.curSel(), 0);
}

TEST_F(TabCtrlTest, SetCurSelSwitchesSilentlyAndGivesThePreviousTab) {
  CTabCtrl tabs;
  makeTabs(tabs, 0, {"Cameras", "I/O", "Server"});
  EXPECT_EQ(tabs.setCurSel(2), 0);
  EXPECT_EQ(tabs.curSel(), 2);
  // Three tabs have the indexes 0 to 2, so 3 is refused with -1 and the selection stays where it
  // was.
  EXPECT_EQ(tabs.setCurSel(3), -1);
  EXPECT_EQ(tabs.curSel(), 2);
  EXPECT_THAT(parent_.notices, IsEmpty());
}

TEST_F(TabCtrlTest, ArrowKeysOnTheFocusedControlSwitchLikeTaps) {
  CTabCtrl tabs;
  makeTabs(tabs, 0, {"Cameras", "I/O"});
  tabs.setFocus();
  // The selection does not wrap round, and a key that cannot move it sends not even
  // TCN_SELCHANGING.
  screen_.key(VK_LEFT);  // nothing left of the first tab
  screen_.key(VK_RIGHT);
  EXPECT_THAT(parent_.notices, ElementsAre(Notice{TCN_SELCHANGING, 0}, Notice{TCN_SELCHANGE, 1}));
}

TEST_F(TabCtrlTest, ReflectedNotificationsReachTheControlInsteadOfTheParent) {
  CReflectingTab tabs;
  makeTabs(tabs, 0, {"Cameras", "I/O"});
  tapTab(tabs, 1);
  EXPECT_THAT(tabs.reflected, ElementsAre(TCN_SELCHANGING, TCN_SELCHANGE));
  EXPECT_THAT(parent_.notices, IsEmpty());
  EXPECT_EQ(tabs.curSel(), 1);
}

// The selection follows B: First, A, B, C puts it at 2, and removing First brings it back to 1.
// Index 99 is cut to the end, which is 4 once there are four tabs. Deleting B itself selects no
// neighbour.
TEST_F(TabCtrlTest, InsertingAndDeletingBeforeTheSelectionKeepsTheSameTabSelected) {
  CTabCtrl tabs;
  makeTabs(tabs, 0, {"A", "B", "C"});
  tabs.setCurSel(1);
  EXPECT_EQ(tabs.insertItem(0, TabItem{"First", -1, 0}), 0);
  EXPECT_EQ(tabs.curSel(), 2);
  EXPECT_EQ(tabs.insertItem(99, TabItem{"Last", -1, 0}), 4);
  EXPECT_TRUE(tabs.deleteItem(0));
  EXPECT_EQ(tabs.curSel(), 1);
  EXPECT_TRUE(tabs.deleteItem(1));  // the selected one: nothing is selected then
  EXPECT_EQ(tabs.curSel(), -1);
  EXPECT_FALSE(tabs.deleteItem(7));
  EXPECT_EQ(tabs.itemCount(), 3);
  EXPECT_TRUE(tabs.deleteAllItems());
  EXPECT_EQ(tabs.itemCount(), 0);
  EXPECT_EQ(tabs.rowCount(), 0);
}

TEST_F(TabCtrlTest, BottomTabsLieAlongTheBottomEdgeAndTopTabsAlongTheTop) {
  CTabCtrl bottom;
  makeTabs(bottom, TCS_BOTTOM | TCS_RAGGEDRIGHT, {"Cameras", "I/O"});
  const Rect client = bottom.clientRect();
  const Rect first = *bottom.itemRect(0);
  const Rect second = *bottom.itemRect(1);
  EXPECT_EQ(first.bottom, client.bottom);
  EXPECT_EQ(first.left, 0);
  // Neighbouring tabs share an edge without a gap.
  EXPECT_EQ(second.left, first.right);
  EXPECT_EQ(second.top, first.top);
  EXPECT_GT(first.height(), 10);
  EXPECT_EQ(bottom.rowCount(), 1);

  CTabCtrl top;
  makeTabs(top, 0, {"Cameras"}, {0, 0, 240, 100});
  EXPECT_EQ(top.itemRect(0)->top, 0);
  EXPECT_EQ(top.itemRect(0)->height(), first.height());
}

TEST_F(TabCtrlTest, MultiLineTabsWrapIntoRowsThatFillTheWidthUnlessRagged) {
  const std::vector<std::string> texts{"Cameras", "Live view", "Inputs", "Outputs", "Server"};
  CTabCtrl single;
  makeTabs(single, 0, texts, {0, 0, 120, 200});
  EXPECT_EQ(single.rowCount(), 1);

  CTabCtrl filled;
  makeTabs(filled, TCS_MULTILINE, texts, {0, 0, 120, 200});
  ASSERT_GT(filled.rowCount(), 1);
  EXPECT_EQ(filled.itemRect(0)->top, 0);
  // Rows have equal heights and do not overlap. With tab 0 in the top row and the last tab in the
  // bottom one, the latter starts at (rows - 1) * height.
  EXPECT_EQ(filled.itemRect(4)->top, (filled.rowCount() - 1) * filled.itemRect(0)->height());
  int rowEnd = 0;
  // Walks the tabs of the first row and leaves rowEnd at the right edge of the last one, which
  // must reach the control's width of 120.
  for (int index = 0; index < 5 && filled.itemRect(index)->top == 0; ++index) {
    rowEnd = filled.itemRect(index)->right;
  }
  EXPECT_EQ(rowEnd, 120);

  CTabCtrl ragged;
  makeTabs(ragged, TCS_MULTILINE | TCS_RAGGEDRIGHT, texts, {0, 0, 120, 200});
  // Ragged rows break at the same number of lines as filled ones; only the stretching to the full
  // width is left out.
  EXPECT_EQ(ragged.rowCount(), filled.rowCount());
  EXPECT_LT(ragged.itemRect(0)->right, 120);
}

TEST_F(TabCtrlTest, FixedWidthGivesEveryTabTheWidestTabsWidth) {
  CTabCtrl tabs;
  makeTabs(tabs, TCS_FIXEDWIDTH, {"A", "A much longer text"});
  EXPECT_EQ(tabs.itemRect(0)->width(), tabs.itemRect(1)->width());
}

TEST_F(TabCtrlTest, OwnerDrawnTabsAskTheParentForEachTabWithItsState) {
  CTabCtrl tabs;
  makeTabs(tabs, TCS_OWNERDRAWFIXED, {"A", "B"});
  // Creation has already painted the tabs, so those requests are dropped to count just the repaint
  // after the switch.
  parent_.drawn.clear();
  tabs.setCurSel(1);
  screen_.settle();
  ASSERT_EQ(parent_.drawn.size(), 2U);
  for (const DrawItemStruct& item : parent_.drawn) {
    EXPECT_EQ(item.controlType, ODT_TAB);
    EXPECT_EQ(item.controlId, kTabId);
    EXPECT_EQ(item.item, tabs.handle());
    // ODS_SELECTED has to be set for tab 1 and clear for tab 0, in whichever order the two arrive.
    EXPECT_EQ((item.itemState & ODS_SELECTED) != 0, item.itemId == 1) << item.itemId;
  }
}

TEST_F(TabCtrlTest, SelectedTabIsWhiteAndTheOthersGrey) {
  CTabCtrl tabs;
  makeTabs(tabs, TCS_BOTTOM, {"Cameras", "I/O"});
  const Rect selected = tabs.clientToScreen(*tabs.itemRect(0));
  const Rect idle = tabs.clientToScreen(*tabs.itemRect(1));
  const CDibSection& pixels = screen_.system().screenPixels();
  // Two pixels in from the corner lies inside the tab's face, clear of its border.
  EXPECT_EQ(pixels.pixel(selected.left + 2, selected.top + 2), opaqueArgb(kWhite));
  EXPECT_EQ(pixels.pixel(idle.left + 2, idle.top + 2), argb(0xFF, 0xD6, 0xD6, 0xD6));
  // The border between the page and the strip stops at the selected tab, which opens into it.
  EXPECT_EQ(pixels.pixel(idle.left + 2, idle.top - 1), argb(0xFF, 0, 0, 0));
  EXPECT_EQ(pixels.pixel(selected.left + 2, selected.top - 1), opaqueArgb(kWhite));
}

}  // namespace
}  // namespace pocketeye
