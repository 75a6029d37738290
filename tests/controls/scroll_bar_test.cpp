/*
 * Taps and drags a scroll bar on a headless screen and checks what its parent is told. SetUp
 * creates the parent, makeBar then adds a bar of the wanted orientation under it, and the parent
 * stores the resulting scroll messages in order of arrival. Positions and ranges are read back
 * from the bar itself. One test goes round makeBar and binds an object to a bar window that
 * already exists.
 */
#include "controls/scroll_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/headless_screen.h"

namespace pocketeye {
namespace {

using ::testing::ElementsAre;

struct Scroll {
  MessageId message;
  int code;
  int position;
  bool fromBar;
  bool operator==(const Scroll&) const = default;
};

class CScrolledParent : public CWnd {
 public:
  std::vector<Scroll> scrolls;
  // Only compared with the sender, so it may be set before the bar's window exists.
  const CWnd* bar = nullptr;

 protected:
  void onVScroll(int code, int position, CWnd* from) override {
    scrolls.push_back({WM_VSCROLL, code, position, from == bar});
  }
  void onHScroll(int code, int position, CWnd* from) override {
    scrolls.push_back({WM_HSCROLL, code, position, from == bar});
  }
};

// The same bar as the drawing tests: 16 x 116 pixels, range 0..99, page 25, so the thumb is
// 21 pixels long and travels 63 pixels over positions 0..75.
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.create("", "", WS_POPUP | WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
    parent_.bar = &bar_;
  }

  // A failed ASSERT here returns from makeBar only; the test body goes on with a bar that has no
  // window.
  void makeBar(uint32_t orientation, Rect rect) {
    ASSERT_TRUE(bar_.create(CScrollBar::kClassName, "", WS_CHILD | WS_VISIBLE | orientation, rect,
                            &parent_, 7));
    bar_.setScrollInfo({0, 99, 25, 0, 0});
    screen_.settle();
  }

  // Declared first so that it is destroyed last, after the bar and then the parent.
  testing::HeadlessScreen screen_;
  CScrolledParent parent_;
  CScrollBar bar_;
};

// The arrows take 16 pixels each, so the thumb covers y 36 to 57 at position 0 and 99 to 120 at
// position 75. That puts y 100 below the thumb at first, and y 60 above it after setScrollPos(75).
// Line and page codes carry position 0 wherever the thumb is.
TEST_F(ScrollBarTest, TapsOnArrowsAndTrackAskForLinesAndPages) {
  makeBar(SBS_VERT, {100, 20, 116, 136});
  screen_.tap({108, 23});
  screen_.tap({108, 100});
  bar_.setScrollPos(75);
  screen_.tap({108, 60});
  screen_.tap({108, 130});
  EXPECT_THAT(
      parent_.scrolls,
      ElementsAre(
          Scroll{WM_VSCROLL, SB_LINEUP, 0, true}, Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, true},
          Scroll{WM_VSCROLL, SB_PAGEDOWN, 0, true}, Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, true},
          Scroll{WM_VSCROLL, SB_PAGEUP, 0, true}, Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, true},
          Scroll{WM_VSCROLL, SB_LINEDOWN, 0, true}, Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, true}));
  // The parent moves the bar; a press alone does not.
  EXPECT_EQ(bar_.scrollPos(), 75);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWhereItIsLetGo) {
  makeBar(SBS_VERT, {100, 20, 116, 136});
  screen_.press({108, 40});
  // 21 pixels down of the 63 the thumb can travel gives 21 * 75 / 63 = 25. x = 150 lies outside
  // the bar, yet the drag goes on, and repeating the same point adds no second message.
  screen_.drag({150, 61});
  screen_.drag({150, 61});
  screen_.release({150, 61});
  EXPECT_THAT(parent_.scrolls, ElementsAre(Scroll{WM_VSCROLL, SB_THUMBTRACK, 0, true},
                                           Scroll{WM_VSCROLL, SB_THUMBTRACK, 25, true},
                                           Scroll{WM_VSCROLL, SB_THUMBPOSITION, 25, true},
                                           Scroll{WM_VSCROLL, SB_ENDSCROLL, 0, true}));
}

TEST_F(ScrollBarTest, HorizontalBarSendsHScroll) {
  makeBar(SBS_HORZ, {20, 200, 136, 216});
  screen_.tap({130, 208});
  EXPECT_THAT(parent_.scrolls, ElementsAre(Scroll{WM_HSCROLL, SB_LINERIGHT, 0, true},
                                           Scroll{WM_HSCROLL, SB_ENDSCROLL, 0, true}));
}

TEST_F(ScrollBarTest, PositionStaysWithinTheRangeLessThePage) {
  makeBar(SBS_VERT, {100, 20, 116, 136});
  // The highest position is 99 - 25 + 1 = 75; setScrollPos returns the one before the call.
  EXPECT_EQ(bar_.setScrollPos(200), 0);
  EXPECT_EQ(bar_.scrollPos(), 75);
  EXPECT_EQ(bar_.setScrollPos(-4), 75);
  EXPECT_EQ(bar_.scrollPos(), 0);
  // The page of 25 is now longer than the range 10..20, which leaves the minimum as the only
  // position.
  bar_.sendMessage(SBM_SETRANGE, 10, 20);
  const ScrollInfo info = bar_.scrollInfo();
  EXPECT_EQ(info.minimum, 10);
  EXPECT_EQ(info.maximum, 20);
  EXPECT_EQ(info.position, 10);
}

TEST_F(ScrollBarTest, BarFromTheClassTableKeepsItsDataWhenBoundToAnotherObject) {
  const WindowHandle made =
      screen_.system().createWindow(CScrollBar::kClassName, "", WS_CHILD | WS_VISIBLE | SBS_VERT,
                                    {100, 20, 116, 136}, parent_.handle(), 8, nullptr);
  ASSERT_TRUE(made);
  const ScrollInfo given{0, 50, 10, 30, 0};
  CWnd::fromHandle(made)->sendMessage(SBM_SETSCROLLINFO, 1, reinterpret_cast<LParam>(&given));
  CScrollBar bound;
  ASSERT_TRUE(bound.subclassWindow(made));
  const ScrollInfo kept = bound.scrollInfo();
  EXPECT_EQ(kept.maximum, 50);
  EXPECT_EQ(kept.page, 10U);
  EXPECT_EQ(kept.position, 30);
}

}  // namespace
}  // namespace pocketeye
