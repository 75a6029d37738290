/*
 * Operates a CComboBox through taps, keys and its program calls, and checks its items, its
 * selection, the place of its list and the notifications it sends. Tests build the box with
 * makeBox under a recording parent that fills 240 by 320 pixels. The open list is a top-level
 * window of its own, so the helpers look it up in the window tree and compute where to tap a row.
 * Notifications pile up in the parent's vectors, whose order is part of what is tested.
 */
#include "controls/combo_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace pocketeye {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kComboId = 1072;

// Keeps the notification codes of the box under test in order of arrival.
class CRecordingParent : public CWnd {
 public:
  std::vector<uint16_t> codes;
  // The selection as read from inside the CBN_SELCHANGE handler, which shows that the box has
  // already changed it when the parent is told.
  std::vector<int> selectionAtSelChange;

 protected:
  bool onCommand(WParam wParam, LParam lParam) override {
    // Commands from other ids are left unhandled and unrecorded, so further controls in a test do
    // not disturb the list of codes.
    if (loWord(wParam) != kComboId) return false;
    codes.push_back(hiWord(wParam));
    // lParam carries the handle of the sending control. The cast gives null if that window is not
    // a CComboBox, and then no selection is noted.
    auto* box =
        dynamic_cast<CComboBox*>(CWnd::fromHandle(WindowHandle{static_cast<uint64_t>(lParam)}));
    if (hiWord(wParam) == CBN_SELCHANGE && box != nullptr) {
      selectionAtSelChange.push_back(box->curSel());
    }
    return true;
  }
};

class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.create("", "", WS_POPUP | WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
  }

  // The height of the rectangle covers the field together with its dropped list: the default gives
  // 100 pixels for both, while the closed field is much lower.
  void makeBox(uint32_t styles, const std::vector<std::string>& texts,
               Rect rect = {10, 10, 200, 110}) {
    ASSERT_TRUE(box_.create(CComboBox::kClassName, "", WS_CHILD | WS_VISIBLE | styles, rect,
                            &parent_, kComboId));
    for (const std::string& text : texts)
      box_.addString(text);
    screen_.settle();
  }

  // The open list: the shown top-level window other than the parent.
  std::optional<Rect> listRect() {
    // Gives the first match, or nothing while the list is closed. The parent is top-level too and
    // has to be skipped.
    const CWindowTree& tree = screen_.system().tree();
    for (const WindowHandle top : tree.topLevels()) {
      const WindowNode* node = tree.find(top);
      if (top != parent_.handle() && node != nullptr && tree.visibleWithAncestors(*node)) {
        return tree.windowRectOnScreen(*node);
      }
    }
    return std::nullopt;
  }

  // The middle of row `row` of an open list showing `rows` rows.
  Point listRow(int row, int rows) {
    // The list must be open, as the optional is read without a check. One pixel of border is taken
    // off at top and bottom. With a height of 47 and 3 rows, a row is (47 - 2) / 3 = 15 high, and
    // the middle of row 2 is top + 1 + 30 + 7 = top + 38.
    const Rect list = *listRect();
    const int height = (list.height() - 2) / rows;
    return {(list.left + list.right) / 2, list.top + 1 + row * height + height / 2};
  }

  // Works as a toggle: the tap opens a closed list and closes an open one.
  void tapBox() {
    const Rect field = box_.windowRect();
    screen_.tap({field.left + 10, (field.top + field.bottom) / 2});
  }

  // Declared first and so destroyed last, after the box and the parent.
  testing::HeadlessScreen screen_;
  CRecordingParent parent_;
  CComboBox box_;
};

TEST_F(ComboBoxTest, WindowKeepsTheFieldHeightAndTheListDropsBelowIt) {
  makeBox(CBS_DROPDOWNLIST, {"Front door", "Garage", "Yard"});
  const Rect field = box_.windowRect();
  EXPECT_LT(field.height(), 40);
  EXPECT_GT(field.height(), 10);
  EXPECT_FALSE(listRect());
  tapBox();
  ASSERT_TRUE(box_.droppedState());
  const Rect list = *listRect();
  EXPECT_EQ(list.top, field.bottom);
  EXPECT_EQ(list.left, field.left);
  EXPECT_EQ(list.width(), field.width());
  // The field's top plus the 100 pixels asked for is the lowest the list may reach.
  EXPECT_LE(list.bottom, field.top + 100);
}

TEST_F(ComboBoxTest, TappedItemIsChosenWithSelChangeAfterTheListCloses) {
  makeBox(CBS_DROPDOWNLIST, {"Front door", "Garage", "Yard"});
  box_.setCurSel(0);
  // Setting the selection from the program tells the parent nothing; only the user's choice below
  // does.
  EXPECT_THAT(parent_.codes, IsEmpty());
  tapBox();
  screen_.tap(listRow(2, 3));
  // The list closes before the change is told. A handler of CBN_SELCHANGE therefore finds the box
  // closed and the new selection in place.
  EXPECT_THAT(parent_.codes, ElementsAre(CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE));
  EXPECT_THAT(parent_.selectionAtSelChange, ElementsAre(2));
  EXPECT_EQ(box_.curSel(), 2);
  EXPECT_EQ(box_.windowText(), "Yard");
  EXPECT_FALSE(box_.droppedState());
  EXPECT_FALSE(listRect());
}

TEST_F(ComboBoxTest, ChoosingTheSelectedItemAgainOrTappingOutsideChangesNothing) {
  makeBox(CBS_DROPDOWNLIST, {"Front door", "Garage", "Yard"});
  box_.setCurSel(1);
  tapBox();
  screen_.tap(listRow(1, 3));
  tapBox();
  // This point is right of the box, which ends at x = 200, and below the list.
  screen_.tap({230, 300});
  // Two openings and two closings without a CBN_SELCHANGE: row 1 was already selected, and the tap
  // outside chose nothing. The focus stays on the box, so CBN_SETFOCUS comes once.
  EXPECT_THAT(parent_.codes,
              ElementsAre(CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_DROPDOWN, CBN_CLOSEUP));
  EXPECT_EQ(box_.curSel(), 1);
  // A tap on the box while its list is open closes the list.
  tapBox();
  tapBox();
  EXPECT_FALSE(box_.droppedState());
}

TEST_F(ComboBoxTest, ArrowsOnAClosedBoxChangeTheSelectionAndStopAtTheEnds) {
  makeBox(CBS_DROPDOWNLIST, {"A", "B"});
  box_.setFocus();
  // Drops the CBN_SETFOCUS that the line before caused.
  parent_.codes.clear();
  screen_.key(VK_DOWN);
  screen_.key(VK_DOWN);
  screen_.key(VK_DOWN);
  screen_.key(VK_UP);
  EXPECT_THAT(parent_.codes, ElementsAre(CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE));
  // From no selection the keys give 0, then 1, then nothing at the end of the list, then 0. Four
  // keys make three notifications.
  EXPECT_THAT(parent_.selectionAtSelChange, ElementsAre(0, 1, 0));
}

TEST_F(ComboBoxTest, ArrowsMoveTheHighlightOfAnOpenListEnterChoosesEscapeCancels) {
  std::vector<std::string> texts;
  for (int index = 0; index < 12; ++index)
    texts.push_back("Camera " + std::to_string(10 + index));
  makeBox(CBS_DROPDOWNLIST, texts);
  box_.setFocus();
  box_.showDropDown(true);
  // Without a selection the first Down highlights the first item; the last one stops it.
  for (int step = 0; step < 13; ++step)
    screen_.key(VK_DOWN);
  // Thirteen steps over twelve items leave the highlight on index 11, but the selection stays at
  // -1 until Enter takes it over.
  EXPECT_EQ(box_.curSel(), -1);
  screen_.key(VK_RETURN);
  EXPECT_EQ(box_.curSel(), 11);
  EXPECT_FALSE(box_.droppedState());

  box_.showDropDown(true);
  // Moves the highlight to index 10. Escape throws that away, so the selection stays 11 and no
  // second change is recorded.
  screen_.key(VK_UP);
  screen_.key(VK_ESCAPE);
  EXPECT_FALSE(box_.droppedState());
  EXPECT_EQ(box_.curSel(), 11);
  EXPECT_THAT(parent_.selectionAtSelChange, ElementsAre(11));
}

TEST_F(ComboBoxTest, InsertingAtAPositionShiftsTheLaterItemsWithTheirData) {
  makeBox(CBS_DROPDOWNLIST | CBS_SORT, {});
  EXPECT_EQ(box_.insertString(0, "Zeta"), 0);
  EXPECT_EQ(box_.insertString(1, "Alpha"), 1);
  box_.setItemData(0, 100);
  box_.setItemData(1, 200);
  box_.setCurSel(1);
  // CB_INSERTSTRING does not sort even in a sorted box; the data move with their items.
  EXPECT_EQ(box_.insertString(0, "Middle"), 0);
  EXPECT_EQ(box_.lbText(0), "Middle");
  EXPECT_EQ(box_.itemData(1), 100);
  EXPECT_EQ(box_.itemData(2), 200);
  // The selection belongs to the item and not to the index: "Alpha" was selected at 1 and is now
  // at 2.
  EXPECT_EQ(box_.curSel(), 2);
  // Position -1 appends, here after three items. Position 9 lies past the end and is refused.
  EXPECT_EQ(box_.insertString(-1, "Last"), 3);
  EXPECT_EQ(box_.insertString(9, "Nowhere"), CB_ERR);
}

TEST_F(ComboBoxTest, SortedBoxAddsInAlphabeticalOrderIgnoringCase) {
  makeBox(CBS_DROPDOWNLIST | CBS_SORT, {"garage", "Yard", "front door", "Attic"});
  std::vector<std::string> order;
  for (int index = 0; index < box_.count(); ++index)
    order.push_back(box_.lbText(index));
  // A plain byte comparison would put "Yard" before "front door", because capitals have the lower
  // codes.
  EXPECT_THAT(order, ElementsAre("Attic", "front door", "garage", "Yard"));
  CComboBox plain;
  ASSERT_TRUE(plain.create(CComboBox::kClassName, "", WS_CHILD | CBS_DROPDOWNLIST, {0, 0, 100, 80},
                           &parent_, 1));
  plain.addString("b");
  // Without CBS_SORT an added text goes to the end, so "a" lands at index 1 behind "b".
  EXPECT_EQ(plain.addString("a"), 1);
}

TEST_F(ComboBoxTest, DeletingMovesTheSelectionAndBadIndexesAnswerError) {
  makeBox(CBS_DROPDOWNLIST, {"A", "B", "C"});
  box_.setCurSel(2);
  // The answer is the number of items left. Removing an item above the selection moves it from 2
  // to 1, and removing the selected item itself clears it.
  EXPECT_EQ(box_.deleteString(0), 2);
  EXPECT_EQ(box_.curSel(), 1);
  EXPECT_EQ(box_.deleteString(1), 1);
  EXPECT_EQ(box_.curSel(), -1);
  EXPECT_EQ(box_.deleteString(5), CB_ERR);
  EXPECT_EQ(box_.itemData(5), CB_ERR);
  EXPECT_EQ(box_.setItemData(-1, 3), CB_ERR);
  std::string text = "unchanged";
  // The text is handed over through a pointer to a std::string, which must stay untouched when the
  // index is bad.
  EXPECT_EQ(box_.sendMessage(CB_GETLBTEXT, 4, reinterpret_cast<LParam>(&text)), CB_ERR);
  EXPECT_EQ(text, "unchanged");
  box_.setCurSel(0);
  // A bad index answers CB_ERR and also clears the selection that was there.
  EXPECT_EQ(box_.setCurSel(7), CB_ERR);
  EXPECT_EQ(box_.curSel(), -1);
  box_.resetContent();
  EXPECT_EQ(box_.count(), 0);
  // With no items the data read is CB_ERR, which the I/O page relies on.
  EXPECT_EQ(box_.itemData(0), CB_ERR);
  EXPECT_THAT(parent_.codes, IsEmpty());
}

TEST_F(ComboBoxTest, ListOpensAboveABoxNearTheBottomOfTheScreen) {
  // The field starts at y = 280 on a screen 320 high, which leaves too little room for the list
  // below it.
  makeBox(CBS_DROPDOWNLIST, {"A", "B", "C"}, {10, 280, 200, 380});
  box_.showDropDown(true);
  screen_.settle();
  const Rect list = *listRect();
  EXPECT_EQ(list.bottom, box_.windowRect().top);
  EXPECT_GE(list.top, 0);
}

TEST_F(ComboBoxTest, FocusChangesAreTold) {
  makeBox(CBS_DROPDOWNLIST, {"A"});
  CWnd other;
  ASSERT_TRUE(other.create("", "", WS_CHILD | WS_VISIBLE, {0, 200, 50, 220}, &parent_, 5));
  box_.setFocus();
  box_.showDropDown(true);
  other.setFocus();
  // The loss of the focus closes the list first, so CBN_CLOSEUP must come before CBN_KILLFOCUS.
  EXPECT_THAT(parent_.codes, ElementsAre(CBN_SETFOCUS, CBN_DROPDOWN, CBN_CLOSEUP, CBN_KILLFOCUS));
  EXPECT_FALSE(box_.droppedState());
}

TEST_F(ComboBoxTest, HighlightedListRowIsTheSystemBlue) {
  makeBox(CBS_DROPDOWNLIST, {"A", "B", "C"});
  box_.setCurSel(1);
  box_.showDropDown(true);
  screen_.settle();
  const Point middle = listRow(1, 3);
  const Point other = listRow(2, 3);
  const CDibSection& pixels = screen_.system().screenPixels();
  // Samples 40 pixels right of the middle, clear of the one-letter text at the left of the row.
  EXPECT_EQ(pixels.pixel(middle.x + 40, middle.y), argb(0xFF, 0x31, 0x6A, 0xC5));
  EXPECT_EQ(pixels.pixel(other.x + 40, other.y), opaqueArgb(kWhite));
}

TEST_F(ComboBoxTest, DropDownBoxShowsTheChosenTextInItsField) {
  makeBox(CBS_DROPDOWN, {"Front door", "Garage"});
  box_.setCurSel(1);
  EXPECT_EQ(box_.windowText(), "Garage");
  box_.setCurSel(-1);
  EXPECT_EQ(box_.windowText(), "");
}

}  // namespace
}  // namespace pocketeye
