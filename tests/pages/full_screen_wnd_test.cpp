#include "pages/full_screen_wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/device_context.h"
#include "gfx/dib_section.h"
#include "support/headless_screen.h"

namespace pocketeye {
namespace {

using testing::HeadlessScreen;

constexpr int kUp = 1033;
constexpr int kHome = 1044;
constexpr int kDown = 1039;
constexpr int kUpLeft = 1032;
constexpr int kBack = CFullScreenWnd::kBackKeyId;

// The page's side, written down.
class FakePage : public FullScreenOwner {
 public:
  bool digital = false;
  bool ptz = true;
  std::vector<std::string> calls;

  void ptzPress(int id) override { calls.push_back("press " + std::to_string(id)); }
  void ptzRelease(int id) override { calls.push_back("release " + std::to_string(id)); }
  void setFullScreen(bool on) override { calls.push_back(on ? "full screen" : "leave"); }
  bool digitalPtzOn() const override { return digital; }
  bool cameraHasPtz() const override { return ptz; }
  void displaySettingChanged(WParam) override {}
  void wheelZoom(int notches, Point at) override {
    calls.push_back("wheel " + std::to_string(notches) + " at " + std::to_string(at.x) + "," +
                    std::to_string(at.y));
  }
  void startDrag() override { calls.push_back("drag from here"); }
  void drag(int dx, int dy) override {
    calls.push_back("drag " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void toggleRecording() override { calls.push_back("record"); }
};

class FullScreenWndTest : public ::testing::Test {
 protected:
  explicit FullScreenWndTest(Size screen = {640, 480}) : screen_(screen) {
    EXPECT_TRUE(window_.create(page_));
    window_.showWindow(SW_SHOW);
    window_.setFocus();
    window_.setFullScreenActive(true);
    screen_.settle();
  }

  Rect rectOf(int id) const { return window_.key(id).rect(); }

  HeadlessScreen screen_;
  FakePage page_;
  CFullScreenWnd window_;
};

class SmallFullScreenWndTest : public FullScreenWndTest {
 protected:
  SmallFullScreenWndTest() : FullScreenWndTest({320, 240}) {}
};

TEST_F(FullScreenWndTest, ATapWhileHiddenLaysTheBigPadOutAtThePoint) {
  EXPECT_EQ(window_.windowRect(), (Rect{0, 0, 640, 480}));
  screen_.tap({100, 50});
  EXPECT_TRUE(window_.overlayVisible());
  EXPECT_EQ(rectOf(kUpLeft), (Rect{100, 50, 158, 108}));
  EXPECT_EQ(rectOf(kHome), (Rect{158, 108, 216, 166}));
  EXPECT_EQ(rectOf(1040), (Rect{216, 166, 274, 224}));
  EXPECT_EQ(rectOf(kBack), (Rect{274, 50, 332, 108}));
  EXPECT_TRUE(window_.key(kBack).focused());
  EXPECT_TRUE(page_.calls.empty());
}

// The mouse on the hidden pad's picture: the wheel zooms there, a drag moves the picture (from
// its first move; a tap is no drag) and ends as a tap does, showing the pad.
TEST_F(FullScreenWndTest, TheWheelAndADragGoToThePageAndADragEndsAsATap) {
  screen_.wheel({300, 200}, 2);
  screen_.press({100, 50});
  screen_.drag({150, 70});
  screen_.release({150, 70});
  EXPECT_EQ(page_.calls,
            (std::vector<std::string>{"wheel 2 at 300,200", "drag from here", "drag 50,20"}));
  EXPECT_TRUE(window_.overlayVisible());
}

TEST(FullScreenKeySideTest, ScreensOf320OrLessOnASideGetTheSmallKeys) {
  EXPECT_EQ(CFullScreenWnd::keySide({240, 320}), 29);
  EXPECT_EQ(CFullScreenWnd::keySide({320, 240}), 29);
  EXPECT_EQ(CFullScreenWnd::keySide({480, 640}), 58);
  EXPECT_EQ(CFullScreenWnd::keySide({640, 480}), 58);
  EXPECT_EQ(CFullScreenWnd::keySide({800, 320}), 29);
}

TEST_F(SmallFullScreenWndTest, SmallScreensGetTwentyNinePixelKeys) {
  EXPECT_EQ(window_.windowRect(), (Rect{0, 0, 320, 240}));
  screen_.tap({10, 20});
  EXPECT_EQ(rectOf(kUpLeft), (Rect{10, 20, 39, 49}));
  EXPECT_EQ(rectOf(kDown), (Rect{39, 78, 68, 107}));
  EXPECT_EQ(rectOf(kBack), (Rect{97, 20, 126, 49}));
}

TEST_F(FullScreenWndTest, ACornerTapPutsThePadAgainstTheRightAndBottomEdges) {
  screen_.tap({639, 479});
  EXPECT_EQ(rectOf(kUpLeft).left, 640 - 4 * 58);
  EXPECT_EQ(rectOf(kUpLeft).top, 480 - 3 * 58);
  EXPECT_EQ(rectOf(kBack).right, 640);
  EXPECT_EQ(rectOf(1040).bottom, 480);
}

TEST_F(FullScreenWndTest, AKeyReleaseWhileHiddenOnlyShowsThePadInTheCorner) {
  screen_.keyDown(VK_RETURN);
  screen_.keyUp(VK_RETURN);
  EXPECT_TRUE(window_.overlayVisible());
  EXPECT_EQ(rectOf(kUpLeft), (Rect{0, 0, 58, 58}));
  EXPECT_TRUE(page_.calls.empty());
}

// The record key works in full screen as on the page, with the pad shown or not, and brings no
// pad up.
TEST_F(FullScreenWndTest, TheRecordKeyGoesToThePageAndLeavesThePadAsItIs) {
  screen_.key(FullScreenOwner::kRecordKey);
  EXPECT_FALSE(window_.overlayVisible());
  screen_.key(VK_RETURN);
  ASSERT_TRUE(window_.overlayVisible());
  screen_.key(FullScreenOwner::kRecordKey);
  EXPECT_TRUE(window_.overlayVisible());
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"record", "record"}));
}

TEST_F(FullScreenWndTest, HoldingUpWithThePenSendsItsWordsEvenWhenThePenLeavesTheKey) {
  screen_.tap({300, 300});
  const Rect up = rectOf(kUp);
  screen_.press({up.left + 5, up.top + 5});
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"press 1033"}));
  EXPECT_TRUE(window_.key(kUp).pressed());
  screen_.drag({600, 20});
  screen_.release({600, 20});
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"press 1033", "release 1033"}));
  // The key keeps the focus; the back key it took it from lost it.
  EXPECT_TRUE(window_.key(kUp).focused());
  EXPECT_FALSE(window_.key(kBack).focused());
}

TEST_F(FullScreenWndTest, SlidingOffTheBackKeyDoesNotLeave) {
  screen_.tap({300, 300});
  const Rect back = rectOf(kBack);
  screen_.press({back.left + 5, back.top + 5});
  screen_.release({back.left - 100, back.top + 100});
  // The page ignores the back key's press.
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"press 1070"}));
  EXPECT_TRUE(window_.overlayVisible());
  screen_.press({back.left + 5, back.top + 5});
  screen_.release({back.left + 6, back.top + 6});
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"press 1070", "press 1070", "leave"}));
  EXPECT_FALSE(window_.overlayVisible());
  EXPECT_FALSE(window_.fullScreenActive());
}

TEST_F(FullScreenWndTest, WithoutAPadTheBackKeyStandsAloneAndEnterLeaves) {
  page_.ptz = false;
  screen_.tap({200, 100});
  EXPECT_EQ(rectOf(kBack), (Rect{200, 100, 258, 158}));
  EXPECT_FALSE(window_.key(kUp).visible());
  // A tap where the hidden up-left key lies hits the back key only.
  screen_.tap({210, 110});
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"press 1070", "leave"}));

  page_.calls.clear();
  screen_.tap({200, 100});
  screen_.keyDown(VK_RETURN);
  EXPECT_TRUE(window_.key(kBack).pressed());
  screen_.keyUp(VK_RETURN);
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"press 1070", "leave"}));
}

TEST_F(FullScreenWndTest, WithDigitalPtzHomeIsDisabledAndTheFocusPassesOverIt) {
  page_.digital = true;
  screen_.tap({100, 100});
  EXPECT_TRUE(window_.key(kHome).disabled());
  screen_.key(VK_LEFT);  // from the back key to up-right
  screen_.key(VK_LEFT);  // to up
  EXPECT_EQ(window_.focusPosition(), (Point{2, 1}));
  screen_.key(VK_DOWN);
  EXPECT_EQ(window_.focusPosition(), (Point{2, 3}));
  EXPECT_TRUE(window_.key(kDown).focused());
  EXPECT_FALSE(window_.key(kUp).focused());
  // Off the pad nothing changes.
  screen_.key(VK_DOWN);
  EXPECT_EQ(window_.focusPosition(), (Point{2, 3}));
  // The key's auto-repeat presses again, as the page's keys do; the release comes once.
  screen_.keyDown(VK_RETURN);
  screen_.keyDown(VK_RETURN);
  screen_.keyDown(VK_RETURN);
  screen_.keyUp(VK_RETURN);
  EXPECT_EQ(page_.calls,
            (std::vector<std::string>{"press 1039", "press 1039", "press 1039", "release 1039"}));
  // A tap on the disabled Home key presses nothing but takes the focus place.
  const Rect home = rectOf(kHome);
  screen_.tap({home.left + 3, home.top + 3});
  EXPECT_EQ(page_.calls.size(), 4U);
}

TEST_F(FullScreenWndTest, ThePadIsDrawnOverThePictureOnlyWhileShown) {
  auto surface = CDibSection::create(640, 480, CDibSection::Format::kRgb565);
  CDeviceContext dc(surface.get());
  window_.drawOverlay(dc);
  EXPECT_EQ(surface->pixel(129, 29), opaqueArgb(0));
  screen_.tap({100, 0});
  window_.drawOverlay(dc);
  EXPECT_NE(surface->pixel(129, 29), opaqueArgb(0));
  window_.sendMessage(WM_TIMER, CFullScreenWnd::kHideTimer);
  EXPECT_FALSE(window_.overlayVisible());
  auto again = CDibSection::create(640, 480, CDibSection::Format::kRgb565);
  CDeviceContext second(again.get());
  window_.drawOverlay(second);
  EXPECT_EQ(again->pixel(129, 29), opaqueArgb(0));
}

TEST_F(FullScreenWndTest, LosingTheActivationLeavesFullScreenOnce) {
  InputEvent away;
  away.kind = InputEvent::Kind::kFocusLost;
  screen_.system().handleInput(away);
  screen_.settle();
  EXPECT_EQ(page_.calls, (std::vector<std::string>{"leave"}));
  InputEvent back;
  back.kind = InputEvent::Kind::kFocusGained;
  screen_.system().handleInput(back);
  screen_.system().handleInput(away);
  screen_.settle();
  EXPECT_EQ(page_.calls.size(), 1U);
}

}  // namespace
}  // namespace pocketeye
