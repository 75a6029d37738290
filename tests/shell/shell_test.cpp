/*
 * Runs the shell on a headless screen and checks the places of its bars, the windows it sizes and
 * the answers of the SH, Sip and display calls. A fixture test calls start() first, which makes
 * the screen and then the shell; the other helpers use both. makeDialog() adds full-screen windows
 * of one plain colour, so a pixel of that colour means nothing covers the dialog there. Positions
 * are read from the window tree, while pixels are read after the screen has settled. The free
 * calls are not given a shell, and they fail when none exists.
 */
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/device_context.h"
#include "gfx/png_image.h"
#include "resources/resource_table.h"
#include "shell/shell_bar_painter.h"
#include "support/case_name.h"
#include "support/headless_screen.h"
#include "windowing/window.h"

namespace pocketeye {
namespace {

constexpr ColorRef kDialogColour = rgb(0x20, 0xC0, 0x40);

// A dialog stand-in that paints itself in one colour, so the screen shows what covers it.
class CPlainWindow : public CWnd {
 protected:
  void onPaint(CDeviceContext& dc) override { dc.fillRect(clientRect(), kDialogColour); }
  // Returning true reports the background as erased, so onPaint alone decides what the window
  // shows.
  bool onEraseBackground(CDeviceContext&) override { return true; }
};

class ShellTest : public ::testing::Test {
 protected:
  void start(Size size) {
    // The shell is built on the screen's system, so the screen has to exist first.
    screen_ = std::make_unique<testing::HeadlessScreen>(size);
    shell_ = std::make_unique<CShell>(screen_->system());
    screen_->settle();
  }

  // A full-screen top-level window, as a dialog is before the shell sizes it.
  CPlainWindow& makeDialog(const char* title = "LOGIN") {
    // The vector owns the dialogs through pointers, so the returned reference stays valid when
    // later dialogs make the vector grow.
    dialogs_.push_back(std::make_unique<CPlainWindow>());
    CPlainWindow& dialog = *dialogs_.back();
    const Size size = screen_->system().screen();
    dialog.create("#32770", title, WS_POPUP | WS_VISIBLE | WS_CAPTION, {0, 0, size.cx, size.cy},
                  nullptr, 0);
    return dialog;
  }

  static bool sizeDialog(const CWnd& dialog, uint32_t flags) {
    ShInitDlgInfo info;
    // The mask tells the shell that the flags field is filled in.
    info.mask = SHIDIM_FLAGS;
    info.dialog = dialog.handle();
    info.flags = flags;
    return SHInitDialog(info);
  }

  // Gives an empty handle if the call fails, so a test can assert on the result directly.
  static WindowHandle addMenuBar(const CWnd& dialog, uint32_t flags = SHCMBF_EMPTYBAR) {
    ShMenuBarInfo info;
    info.parent = dialog.handle();
    info.flags = flags;
    info.toolBarId = 128;
    return SHCreateMenuBar(info) ? info.menuBar : WindowHandle{};
  }

  // The window must exist, since the node is used without a check. For a child the rectangle is
  // relative to its parent.
  Rect windowRect(WindowHandle window) { return screen_->system().node(window)->rect; }
  Argb pixel(int x, int y) { return shownScreen().pixel(x, y); }
  // Settles first, so that painting still waiting is on the screen before a pixel is read.
  const CDibSection& shownScreen() {
    screen_->settle();
    return screen_->system().screenPixels();
  }

  // Members are destroyed in reverse order: the dialogs go first, then the shell, and last the
  // screen that both work on.
  std::unique_ptr<testing::HeadlessScreen> screen_;
  std::unique_ptr<CShell> shell_;
  std::vector<std::unique_ptr<CPlainWindow>> dialogs_;
};

// The height applies to the task bar, the menu bar and the input panel button alike.
struct BarCase {
  Size screen;
  int barHeight;
};

class ShellBarTest : public ShellTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ShellBarTest, TaskBarAtTheTopAndInputPanelButtonAtTheBottomRight) {
  const auto [size, height] = GetParam();
  start(size);
  EXPECT_EQ(shell_->barHeight(), height);
  EXPECT_EQ(windowRect(shell_->taskBar().handle()), (Rect{0, 0, size.cx, height}));
  // The button is one and a half bar heights wide. On 240 by 320 with a bar of 26 that is 39, so
  // it covers 201 to 240 across and 294 to 320 down.
  EXPECT_EQ(windowRect(shell_->sipButton().handle()),
            (Rect{size.cx - height * 3 / 2, size.cy - height, size.cx, size.cy}));
  EXPECT_TRUE(shell_->taskBarShown());
  EXPECT_TRUE(shell_->sipButtonShown());
}

TEST_P(ShellBarTest, SizedDialogLiesBetweenTheTaskBarAndItsMenuBar) {
  const auto [size, height] = GetParam();
  start(size);
  CPlainWindow& dialog = makeDialog();
  ASSERT_TRUE(sizeDialog(dialog, SHIDIF_SIZEDLG | SHIDIF_CANCELBUTTON));
  // Without a menu bar the dialog reaches the bottom of the screen, even though the input panel
  // button lies there.
  EXPECT_EQ(dialog.windowRect(), (Rect{0, height, size.cx, size.cy}));
  // Its title moved to the task bar; the window keeps no frame.
  EXPECT_EQ(dialog.style() & WS_CAPTION, 0u);
  EXPECT_EQ(dialog.clientRect(), (Rect{0, 0, size.cx, size.cy - height}));
  EXPECT_EQ(shell_->taskBar().title(), "LOGIN");
  // And follows it as it changes, while the dialog is in front.
  dialog.setWindowText("Connecting again in 2 s");
  EXPECT_EQ(shell_->taskBar().title(), "Connecting again in 2 s");

  // Adding the bar shortens the dialog without another SHInitDialog call: on 240 by 320 its bottom
  // goes from 320 to 294.
  const WindowHandle bar = addMenuBar(dialog);
  ASSERT_TRUE(bar);
  EXPECT_EQ(windowRect(bar), (Rect{0, size.cy - height, size.cx, size.cy}));
  EXPECT_EQ(dialog.windowRect(), (Rect{0, height, size.cx, size.cy - height}));
}

// The row of 480 by 320 shows that a width of 480 does not double the bar by itself; 640 by 480
// and 480 by 640 both do.
INSTANTIATE_TEST_SUITE_P(Screens, ShellBarTest,
                         ::testing::Values(BarCase{{240, 320}, 26}, BarCase{{320, 240}, 26},
                                           BarCase{{480, 640}, 52}, BarCase{{640, 480}, 52},
                                           BarCase{{480, 320}, 26}),
                         [](const auto& row) { return caseName(row.param.screen); });

TEST_F(ShellTest, FullScreenHidesAndShowsTheStripsOverTheDialog) {
  start({240, 320});
  CPlainWindow& dialog = makeDialog();
  const Argb dialogPixel = opaqueArgb(kDialogColour);
  // The first point lies on the task bar and the second on the input panel button. The dialog was
  // not sized by the shell and fills the whole screen, so its colour appears at both once the
  // strips are hidden.
  ASSERT_NE(pixel(120, 10), dialogPixel);
  ASSERT_NE(pixel(230, 310), dialogPixel);

  ASSERT_TRUE(SHFullScreen(dialog.handle(), SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON));
  EXPECT_FALSE(shell_->taskBarShown());
  EXPECT_FALSE(shell_->sipButtonShown());
  EXPECT_EQ(pixel(120, 10), dialogPixel);
  EXPECT_EQ(pixel(230, 310), dialogPixel);

  ASSERT_TRUE(SHFullScreen(dialog.handle(), SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON));
  EXPECT_TRUE(shell_->taskBarShown());
  EXPECT_TRUE(shell_->sipButtonShown());
  EXPECT_NE(pixel(120, 10), dialogPixel);
  EXPECT_NE(pixel(230, 310), dialogPixel);
}

// Where the device showed its maker's flag, the program's own icon, pixel for pixel: on the bar of
// 26 pixels its 16-pixel picture, in the middle of the icon's place.
int iconMismatches(const CDibSection& screen, Point at) {
  const auto bytes = findResource(ResourceType::Icon, 16);
  const std::unique_ptr<CDibSection> icon = bytes ? decodePngImage(*bytes) : nullptr;
  // A missing or unreadable icon gives -1, so a test that expects 0 fails instead of passing with
  // nothing compared.
  if (!icon) return -1;
  int mismatches = 0;
  for (int y = 0; y < icon->height(); ++y) {
    for (int x = 0; x < icon->width(); ++x) {
      const Argb want = icon->pixel(x, y);
      // Skips pixels that are not fully opaque, because those are mixed with the bar behind them
      // and have no fixed colour.
      if (alphaOf(want) == kOpaqueAlpha && screen.pixel(at.x + x, at.y + y) != want) ++mismatches;
    }
  }
  return mismatches;
}

TEST_F(ShellTest, StartIconIsTheProgramsIconDrawnOnlyWhileShown) {
  start({240, 320});
  // Untitled, so that no title moves under the icon's place when the icon goes.
  CPlainWindow& dialog = makeDialog("");
  // The icon's place is as wide as the input panel button, 39 by 26. Centring 16 pixels in it
  // gives 23 / 2 = 11 across and 10 / 2 = 5 down.
  constexpr Point kIconAt{(39 - 16) / 2, (26 - 16) / 2};
  EXPECT_EQ(iconMismatches(shownScreen(), kIconAt), 0);

  ASSERT_TRUE(SHFullScreen(dialog.handle(), SHFS_HIDESTARTICON));
  EXPECT_FALSE(shell_->startIconShown());
  EXPECT_TRUE(shell_->taskBarShown());
  // Some icon pixels could match the bare bar by chance, so this asks for more than 20 differences
  // rather than for all of them. A result of -1 fails here too.
  EXPECT_GT(iconMismatches(shownScreen(), kIconAt), 20);

  ASSERT_TRUE(SHFullScreen(dialog.handle(), SHFS_SHOWSTARTICON));
  EXPECT_EQ(iconMismatches(shownScreen(), kIconAt), 0);
}

TEST_F(ShellTest, FullScreenRefusesUnknownWindowsAndContradictionsAndIgnoresChildren) {
  start({240, 320});
  CPlainWindow& dialog = makeDialog();
  CPlainWindow page;
  ASSERT_TRUE(page.create("#32770", "", WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, &dialog, 0));

  EXPECT_FALSE(SHFullScreen(WindowHandle{999999}, SHFS_HIDETASKBAR));
  // Hiding and showing the same strip in one call is refused as a whole, and the task bar stays as
  // it was.
  EXPECT_FALSE(SHFullScreen(dialog.handle(), SHFS_HIDETASKBAR | SHFS_SHOWTASKBAR));
  EXPECT_TRUE(shell_->taskBarShown());

  ASSERT_TRUE(SHFullScreen(dialog.handle(), SHFS_HIDETASKBAR));
  // A page inside the dialog asks for the task bar; the dialog in front decides.
  EXPECT_TRUE(SHFullScreen(page.handle(), SHFS_SHOWTASKBAR));
  // The call for the child reported success but changed nothing.
  EXPECT_FALSE(shell_->taskBarShown());
}

TEST_F(ShellTest, InitDialogVariants) {
  start({480, 640});
  CPlainWindow& dialog = makeDialog();
  // The menu bar exists before the dialog is sized here, so sizing has to take it into account.
  ASSERT_TRUE(addMenuBar(dialog));
  ASSERT_TRUE(sizeDialog(dialog, SHIDIF_SIZEDLG));
  EXPECT_EQ(dialog.windowRect(), (Rect{0, 52, 480, 588}));
  // The full-screen variant ignores the menu bar and goes down to 640 instead of 640 - 52 = 588,
  // but it still starts below the task bar.
  ASSERT_TRUE(sizeDialog(dialog, SHIDIF_SIZEDLGFULLSCREEN));
  EXPECT_EQ(dialog.windowRect(), (Rect{0, 52, 480, 640}));

  CPlainWindow child;
  ASSERT_TRUE(child.create("#32770", "", WS_CHILD | WS_VISIBLE, {5, 6, 50, 60}, &dialog, 0));
  // Sizing a child window succeeds without moving it; only the unknown handle below makes the call
  // fail.
  EXPECT_TRUE(sizeDialog(child, SHIDIF_SIZEDLG));
  EXPECT_EQ(windowRect(child.handle()), (Rect{5, 6, 50, 60}));

  ShInitDlgInfo withoutMask;
  withoutMask.dialog = child.handle();
  withoutMask.flags = SHIDIF_SIZEDLG;
  EXPECT_TRUE(SHInitDialog(withoutMask));
  EXPECT_EQ(windowRect(child.handle()), (Rect{5, 6, 50, 60}));

  ShInitDlgInfo unknown;
  unknown.mask = SHIDIM_FLAGS;
  unknown.dialog = WindowHandle{999999};
  EXPECT_FALSE(SHInitDialog(unknown));
}

TEST_F(ShellTest, EmptyMenuFlagGivesTheDialogABar) {
  start({240, 320});
  CPlainWindow& dialog = makeDialog();
  // One call both makes the menu bar and leaves room for it: the bar takes 294 to 320 and the
  // dialog ends at 294.
  ASSERT_TRUE(sizeDialog(dialog, SHIDIF_SIZEDLG | SHIDIF_EMPTYMENU));
  const WindowHandle bar = SHFindMenuBar(dialog.handle());
  ASSERT_TRUE(bar);
  EXPECT_EQ(windowRect(bar), (Rect{0, 294, 240, 320}));
  EXPECT_EQ(dialog.windowRect(), (Rect{0, 26, 240, 294}));
}

TEST_F(ShellTest, FindMenuBarFindsTheDialogsOwnBarOnly) {
  start({240, 320});
  CPlainWindow& withBar = makeDialog();
  // Created later, so this dialog lies in front of the first. The search must go by the bar's
  // owner and not by what is on top.
  CPlainWindow& withoutBar = makeDialog();
  EXPECT_FALSE(SHFindMenuBar(withBar.handle()));

  const WindowHandle bar = addMenuBar(withBar);
  ASSERT_TRUE(bar);
  EXPECT_EQ(SHFindMenuBar(withBar.handle()), bar);
  EXPECT_FALSE(SHFindMenuBar(withoutBar.handle()));
  EXPECT_FALSE(SHFindMenuBar(WindowHandle{}));

  // The bar is in front of the dialogs: a tap at the bottom lands on it.
  EXPECT_EQ(screen_->system().tree().windowAt({120, 310}), bar);

  // The bar ends with its dialog, at once.
  withBar.destroyWindow();
  // Checked without settling the screen first, so the bar must go within the destroyWindow() call
  // itself.
  EXPECT_EQ(screen_->system().node(bar), nullptr);
  EXPECT_FALSE(SHFindMenuBar(withBar.handle()));
}

TEST_F(ShellTest, MenuBarCreationFlags) {
  start({240, 320});
  CPlainWindow& dialog = makeDialog();
  // No soft-key menus exist, so only an empty bar can be made.
  EXPECT_FALSE(addMenuBar(dialog, 0));
  EXPECT_FALSE(SHFindMenuBar(dialog.handle()));

  // The bar is created and can be found, but it lacks the visible style.
  const WindowHandle hidden = addMenuBar(dialog, SHCMBF_EMPTYBAR | SHCMBF_HIDDEN);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(screen_->system().node(hidden)->style & WS_VISIBLE, 0u);

  const WindowHandle coloured =
      addMenuBar(dialog, SHCMBF_EMPTYBAR | SHCMBF_COLORBK | SHCMBF_HIDESIPBUTTON);
  ASSERT_TRUE(coloured);
  EXPECT_EQ(SHFindMenuBar(dialog.handle()), coloured);
  EXPECT_EQ(screen_->system().node(hidden), nullptr) << "the earlier bar is replaced";
  EXPECT_FALSE(shell_->sipButtonShown());
  // The point lies on the bar, to the left of the button's place. addMenuBar() sets no colour, so
  // the bar is painted in colour 0.
  EXPECT_EQ(pixel(60, 310), opaqueArgb(0));
}

TEST_F(ShellTest, InputPanelIsAlwaysDown) {
  start({480, 640});
  SipInfo info;
  // Set beforehand, so the test sees that the call clears the flag and does not just leave it
  // alone.
  info.flags = SIPF_ON;
  ASSERT_TRUE(SipGetInfo(info));
  EXPECT_EQ(info.flags & SIPF_ON, 0u);
  // Both ends are taken off although no menu bar exists: 52 at the top for the task bar and 52 at
  // the bottom.
  EXPECT_EQ(info.visibleDesktop, (Rect{0, 52, 480, 588}));
  EXPECT_EQ(info.sipRect.bottom, 588);
  EXPECT_FALSE(info.sipRect.empty());
}

class ShellTurnTest : public ShellTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ShellTurnTest, TurningTheDisplaySwapsTheScreenAndMovesTheBars) {
  const auto [size, height] = GetParam();
  start(size);
  CPlainWindow& dialog = makeDialog();
  ASSERT_TRUE(sizeDialog(dialog, SHIDIF_SIZEDLG));
  const WindowHandle bar = addMenuBar(dialog);
  ASSERT_TRUE(bar);

  // The first row turns 240 by 320 into 320 by 240. The bar height stays 26, so the menu bar lies
  // from 214 to 240 and the dialog between 26 and 214, with no new call to size it.
  DisplayMode turn;
  turn.fields = DM_DISPLAYORIENTATION;
  turn.displayOrientation = DMDO_90;
  ASSERT_EQ(ChangeDisplaySettingsEx(turn, CDS_RESET), DISP_CHANGE_SUCCESSFUL);
  const Size turned{size.cy, size.cx};
  EXPECT_EQ(screen_->system().screen(), turned);
  EXPECT_EQ(shell_->displayOrientation(), DMDO_90);
  EXPECT_EQ(windowRect(shell_->taskBar().handle()), (Rect{0, 0, turned.cx, height}));
  EXPECT_EQ(windowRect(bar), (Rect{0, turned.cy - height, turned.cx, turned.cy}));
  EXPECT_EQ(windowRect(shell_->sipButton().handle()).right, turned.cx);
  EXPECT_EQ(dialog.windowRect(), (Rect{0, height, turned.cx, turned.cy - height}));

  // Asking again for the orientation it has changes nothing.
  ASSERT_EQ(ChangeDisplaySettingsEx(turn, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(screen_->system().screen(), turned);

  // Going back must restore the first layout exactly, so no rounding or leftover offset may build
  // up from turning.
  turn.displayOrientation = DMDO_0;
  ASSERT_EQ(ChangeDisplaySettingsEx(turn, CDS_RESET), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(screen_->system().screen(), size);
  EXPECT_EQ(dialog.windowRect(), (Rect{0, height, size.cx, size.cy - height}));
}

INSTANTIATE_TEST_SUITE_P(Screens, ShellTurnTest,
                         ::testing::Values(BarCase{{240, 320}, 26}, BarCase{{480, 640}, 52}),
                         [](const auto& row) { return caseName(row.param.screen); });

TEST_F(ShellTest, FullScreenDialogStaysFullScreenWhenTheUserTurnsTheDevice) {
  start({480, 640});
  CPlainWindow& dialog = makeDialog();
  ASSERT_TRUE(sizeDialog(dialog, SHIDIF_SIZEDLG));
  ASSERT_TRUE(SHFullScreen(dialog.handle(), SHFS_HIDETASKBAR));
  // Covers the whole screen by hand, over the place of the hidden task bar.
  dialog.moveWindow({0, 0, 480, 640});

  // Turns the screen through an input event, as a user would, and not through
  // ChangeDisplaySettingsEx.
  InputEvent turn;
  turn.kind = InputEvent::Kind::kRotate;
  screen_->system().handleInput(turn);
  screen_->settle();
  EXPECT_EQ(screen_->system().screen(), (Size{640, 480}));
  EXPECT_EQ(dialog.windowRect(), (Rect{0, 0, 640, 480}));
  // The hidden task bar takes the new width too, so it fits when it is shown again.
  EXPECT_EQ(windowRect(shell_->taskBar().handle()), (Rect{0, 0, 640, 52}));
}

TEST_F(ShellTest, BarsFollowANewScreenSize) {
  start({480, 640});
  screen_->system().setScreenSize({300, 400});
  EXPECT_EQ(shell_->barHeight(), 26);
  EXPECT_EQ(windowRect(shell_->taskBar().handle()), (Rect{0, 0, 300, 26}));
  // The bar is 26 high, so the button is 39 wide: its left edge is 300 - 39 = 261 and its top is
  // 400 - 26 = 374.
  EXPECT_EQ(windowRect(shell_->sipButton().handle()), (Rect{261, 374, 300, 400}));
  // The new shape is the device's own: it is not turned.
  EXPECT_EQ(shell_->displayOrientation(), DMDO_0);
}

TEST_F(ShellTest, DisplayChangeRequestsThatAreRefusedOrOnlyTested) {
  start({240, 320});
  DisplayMode mode;
  // The orientation is set but fields does not name it yet, so the request asks for no change the
  // shell knows and is refused.
  mode.displayOrientation = DMDO_90;
  EXPECT_EQ(ChangeDisplaySettingsEx(mode, 0), DISP_CHANGE_BADMODE);
  mode.fields = DM_DISPLAYORIENTATION;
  // CDS_TEST reports whether the change would work and leaves the screen as it is.
  EXPECT_EQ(ChangeDisplaySettingsEx(mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(screen_->system().screen(), (Size{240, 320}));
  // The orientation values are 0, 1, 2 and 4, so 3 names none of them.
  mode.displayOrientation = 3;
  EXPECT_EQ(ChangeDisplaySettingsEx(mode, 0), DISP_CHANGE_BADPARAM);
  EXPECT_EQ(screen_->system().screen(), (Size{240, 320}));
  // A turn of 270 degrees swaps width and height just as 90 degrees does.
  mode.displayOrientation = DMDO_270;
  EXPECT_EQ(ChangeDisplaySettingsEx(mode, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(screen_->system().screen(), (Size{320, 240}));
}

TEST(ShellWithoutOneTest, CallsFail) {
  // The fixture tests destroy their shell when they end, so none may be left over here; otherwise
  // the calls below would reach it.
  ASSERT_EQ(CShell::current(), nullptr);
  ShInitDlgInfo info;
  info.mask = SHIDIM_FLAGS;
  EXPECT_FALSE(SHInitDialog(info));
  EXPECT_FALSE(SHFullScreen(WindowHandle{1}, SHFS_HIDETASKBAR));
  SipInfo sip;
  EXPECT_FALSE(SipGetInfo(sip));
  // The request is valid in itself, so the refusal comes from there being no shell.
  EXPECT_EQ(ChangeDisplaySettingsEx(DisplayMode{DM_DISPLAYORIENTATION, DMDO_90}, 0),
            DISP_CHANGE_BADMODE);
}

// The hour has no leading zero while the minutes take two digits, and the clock counts 24 hours.
TEST(ShellTaskBarTest, ClockText) {
  LocalTime time;
  time.hour = 9;
  time.minute = 5;
  EXPECT_EQ(CShellTaskBar::clockText(time), "9:05");
  time.hour = 23;
  time.minute = 59;
  EXPECT_EQ(CShellTaskBar::clockText(time), "23:59");
}

}  // namespace
}  // namespace pocketeye
