/*
 * Drives a CButton with simulated taps, drags, keys and direct messages, and checks what the
 * parent is told, the pushed and checked state, and the pixels drawn. Each test starts with
 * makeButton, which creates the button under the fixture's parent and empties the log. Button and
 * parent write to that one log, so its order shows whether a notification came before or after the
 * input that caused it. Owner-drawn tests read the parent's recorded draw requests instead of
 * pixels.
 */
#include "controls/button.h"

#include <gtest/gtest.h>

#include "control_test_windows.h"
#include "controls/control_support.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using testing::countPixels;
using testing::LoggedControl;

constexpr int kButtonId = 100;
// The button is 100 by 40 pixels with kInside at its centre. The right edge is exclusive: x = 119
// is the last column inside.
constexpr Rect kButtonRect{20, 20, 120, 60};
constexpr Point kInside{70, 40};
constexpr Point kOutside{200, 200};
// The parent logs the control id and then the notification code, so this is id 100 with code 0, a
// click.
const std::string kClicked = "notify:100:0";

class ButtonTest : public testing::ControlFixture {
 protected:
  // Returns void because ASSERT_TRUE needs that. The log is cleared last, so a test sees nothing
  // that creation or the first paint wrote.
  void makeButton(uint32_t type, std::string_view text = "OK") {
    ASSERT_TRUE(button.create("BUTTON", text, WS_CHILD | WS_VISIBLE | type, kButtonRect, &parent,
                              kButtonId));
    screen.settle();
    log.clear();
  }

  // Shares the fixture's log with the parent. As a member of the derived class it is destroyed
  // before the parent and the screen it lives on.
  LoggedControl<CButton> button{log};
};

TEST_F(ButtonTest, TapSendsClickedAfterTheUpAndLeavesTheFocusOnTheButton) {
  makeButton(BS_PUSHBUTTON);
  screen.tap(kInside);
  // LoggedControl writes a message before the class handles it, so a click sent while handling the
  // up comes after "up:0".
  EXPECT_EQ(log, (std::vector<std::string>{"down:0", "up:0", kClicked}));
  EXPECT_EQ(screen.system().focus(), button.handle());
  EXPECT_FALSE(screen.system().capture());
}

// One stylus journey that starts with a press at kInside: the drags, where the stylus is lifted,
// and whether that must click.
struct StylusPath {
  const char* name;
  std::vector<Point> moves;
  Point release;
  bool clicks;
};

class ButtonStylusTest : public ButtonTest, public ::testing::WithParamInterface<StylusPath> {};

TEST_P(ButtonStylusTest, ClicksOnlyWhenLetGoInside) {
  makeButton(BS_PUSHBUTTON);
  screen.press(kInside);
  // BM_GETSTATE answers several flags in one number, so the pushed bit is masked out.
  EXPECT_NE(button.sendMessage(BM_GETSTATE) & BST_PUSHED, 0);
  for (const Point point : GetParam().moves)
    screen.drag(point);
  screen.release(GetParam().release);
  // Exactly one notification counts as a click, so a path that should click also fails if the
  // parent is told twice.
  const bool clicked = std::ranges::count(log, kClicked) == 1;
  EXPECT_EQ(clicked, GetParam().clicks);
  EXPECT_EQ(button.sendMessage(BM_GETSTATE) & BST_PUSHED, 0);
}

// The last path has no drags and lifts at x = 120, the first column outside, so the release point
// itself must decide and not the last move.
INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonStylusTest,
    ::testing::Values(StylusPath{"StaysInside", {{30, 30}}, {30, 30}, true},
                      StylusPath{"LeavesBeforeTheUp", {kOutside}, kOutside, false},
                      StylusPath{"LeavesAndComesBack", {kOutside, kInside}, kInside, true},
                      StylusPath{"UpJustPastTheEdge", {}, {kButtonRect.right, 40}, false}),
    [](const ::testing::TestParamInfo<StylusPath>& tested) {
      return std::string(tested.param.name);
    });

TEST_F(ButtonTest, LeavingUnpressesAndComingBackPressesAgain) {
  makeButton(BS_PUSHBUTTON);
  screen.press(kInside);
  // Leaves 3 pixels off every side to keep the border out of the count. The face is then 94 pixels
  // wide, and a pressed button must show more highlight pixels than one full row of it.
  const Rect face{kButtonRect.left + 3, kButtonRect.top + 3, kButtonRect.right - 3,
                  kButtonRect.bottom - 3};
  EXPECT_GT(countPixels(screen.system().screenPixels(), face, kHighlight), face.width());
  screen.drag(kOutside);
  EXPECT_EQ(button.sendMessage(BM_GETSTATE) & BST_PUSHED, 0);
  EXPECT_EQ(countPixels(screen.system().screenPixels(), face, kHighlight), 0);
  screen.drag(kInside);
  EXPECT_NE(button.sendMessage(BM_GETSTATE) & BST_PUSHED, 0);
  screen.release(kInside);
}

TEST_F(ButtonTest, LosingTheFocusInTheMiddleOfAPressCancelsIt) {
  makeButton(BS_PUSHBUTTON);
  screen.press(kInside);
  // The stylus is still down here. The later release lies inside the button, so only the lost
  // focus can explain the missing click.
  parent.setFocus();
  screen.release(kInside);
  EXPECT_EQ(std::ranges::count(log, kClicked), 0);
  EXPECT_FALSE(screen.system().capture());
}

// The button owns its keys: it is held while the key is and clicks as the key comes up.
TEST_F(ButtonTest, SpaceAndEnterPressTheFocusedButtonAndClickItOnTheWayUp) {
  makeButton(BS_PUSHBUTTON);
  button.setFocus();
  // The log is not cleared between the keys, so this is a running total: 1 after Space and 2 after
  // Enter.
  int clicks = 0;
  for (const int key : {VK_SPACE, VK_RETURN}) {
    screen.keyDown(key);
    EXPECT_NE(button.sendMessage(BM_GETSTATE) & BST_PUSHED, 0) << key;
    EXPECT_EQ(std::ranges::count(log, kClicked), clicks) << key;
    screen.keyUp(key);
    EXPECT_EQ(button.sendMessage(BM_GETSTATE) & BST_PUSHED, 0) << key;
    EXPECT_EQ(std::ranges::count(log, kClicked), ++clicks) << key;
  }
}

// Clicks in three ways, by tap, BM_CLICK and Space, so the check goes on, off and on again with
// three notifications.
TEST_F(ButtonTest, AutoCheckBoxTogglesOnEveryClick) {
  makeButton(BS_AUTOCHECKBOX, "Remember");
  EXPECT_EQ(button.sendMessage(BM_GETCHECK), BST_UNCHECKED);
  screen.tap(kInside);
  EXPECT_EQ(button.sendMessage(BM_GETCHECK), BST_CHECKED);
  button.sendMessage(BM_CLICK);
  EXPECT_EQ(button.sendMessage(BM_GETCHECK), BST_UNCHECKED);
  screen.key(VK_SPACE);
  EXPECT_EQ(button.sendMessage(BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(std::ranges::count(log, kClicked), 3);

  button.sendMessage(BM_SETCHECK, BST_UNCHECKED);
  EXPECT_EQ(button.sendMessage(BM_GETSTATE) & BST_CHECKED, 0);
  EXPECT_EQ(std::ranges::count(log, kClicked), 3);  // setting it is no click
}

TEST_F(ButtonTest, CheckMarkIsDrawnOnlyWhenChecked) {
  makeButton(BS_AUTOCHECKBOX, "");
  // The strip at the left where the check box is drawn. The text is empty so that no black letters
  // can enter the count.
  const Rect box{kButtonRect.left + 2, 33, kButtonRect.left + 11, 46};
  // The empty box may have black pixels of its own, so the mark is measured as the growth over
  // this number.
  const int blackWhenUnchecked = countPixels(screen.system().screenPixels(), box, 0);
  button.sendMessage(BM_SETCHECK, BST_CHECKED);
  screen.settle();
  EXPECT_GT(countPixels(screen.system().screenPixels(), box, 0), blackWhenUnchecked + 5);
}

TEST_F(ButtonTest, PushButtonIgnoresTheCheckMessages) {
  makeButton(BS_PUSHBUTTON);
  button.sendMessage(BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(button.sendMessage(BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(ButtonTest, DisabledButtonCannotBeClicked) {
  makeButton(BS_PUSHBUTTON);
  button.enableWindow(false);
  screen.tap(kInside);
  button.sendMessage(BM_CLICK);
  // Counts clicks instead of comparing the whole log, since the tap may leave other entries there.
  EXPECT_EQ(std::ranges::count(log, kClicked), 0);
}

class OwnerDrawnButtonTest : public ButtonTest {
 protected:
  // Settles first so that pending painting reaches the parent. With no draw request it answers
  // ~0U, a state no test expects, instead of calling back() on an empty vector.
  unsigned lastState() {
    screen.settle();
    EXPECT_FALSE(parent.drawn.empty());
    return parent.drawn.empty() ? ~0U : parent.drawn.back().itemState;
  }
};

TEST_F(OwnerDrawnButtonTest, DrawItemCarriesTheButtonAndItsState) {
  makeButton(BS_OWNERDRAW);
  button.invalidate();
  EXPECT_EQ(lastState(), 0U);
  // The reference points into a vector that grows with every draw request, so it is used up before
  // the next action.
  const DrawItemStruct& item = parent.drawn.back();
  EXPECT_EQ(item.controlType, ODT_BUTTON);
  EXPECT_EQ(item.controlId, kButtonId);
  EXPECT_EQ(item.item, button.handle());
  EXPECT_EQ(item.itemRect, (Rect{0, 0, kButtonRect.width(), kButtonRect.height()}));

  button.setFocus();
  EXPECT_EQ(lastState(), ODS_FOCUS);
  screen.press(kInside);
  EXPECT_EQ(lastState(), ODS_FOCUS | ODS_SELECTED);
  screen.drag(kOutside);
  EXPECT_EQ(lastState(), ODS_FOCUS);
  screen.release(kOutside);
  // The focus moves away before the button is disabled, so that ODS_DISABLED stands alone in the
  // state.
  parent.setFocus();
  button.enableWindow(false);
  EXPECT_EQ(lastState(), ODS_DISABLED);
}

TEST_F(OwnerDrawnButtonTest, DoubleTapTellsTheParentInsteadOfPressing) {
  makeButton(BS_OWNERDRAW);
  button.sendMessage(WM_LBUTTONDBLCLK, 0, makePointLParam(kInside.x, kInside.y));
  button.sendMessage(WM_LBUTTONUP, 0, makePointLParam(kInside.x, kInside.y));
  // The log has no name for the double tap itself. What remains is the parent's code 5 and the up,
  // which must not add a click.
  EXPECT_EQ(log, (std::vector<std::string>{"notify:100:5", "up:0"}));
}

TEST_F(ButtonTest, DoubleTapOnAPushButtonPressesAgain) {
  makeButton(BS_PUSHBUTTON);
  // Sent straight to the button, so the point is in its client coordinates.
  button.sendMessage(WM_LBUTTONDBLCLK, 0, makePointLParam(10, 10));
  button.sendMessage(WM_LBUTTONUP, 0, makePointLParam(10, 10));
  EXPECT_EQ(std::ranges::count(log, kClicked), 1);
}

TEST_F(ButtonTest, SetStyleMakesItOwnerDrawnAndKeepsTheOtherStyles) {
  makeButton(BS_PUSHBUTTON);
  button.sendMessage(BM_SETSTYLE, BS_OWNERDRAW, 1);
  // The button type is a field within the style bits. BM_SETSTYLE must replace that field and
  // leave bits such as WS_VISIBLE alone.
  EXPECT_EQ(button.style() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_NE(button.style() & WS_VISIBLE, 0U);
  screen.settle();
  EXPECT_FALSE(parent.drawn.empty());
}

}  // namespace
}  // namespace pocketeye
