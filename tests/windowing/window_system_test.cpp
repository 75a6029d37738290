/*
 * Drives the window system on a headless screen: taps, keys, wheel turns, posted messages and
 * pictures go in, and the tests read back what each window received, the composed pixels and the
 * area given to the back end. Recording windows write to one shared log, which shows the order
 * between windows as well as within one. Posted work and painting happen when the screen settles
 * or a modal loop runs, so a test does one of these before it looks at such results. The last
 * tests run dialogs from a template, modal and modeless.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "controls/dialog.h"
#include "gfx/device_context.h"
#include "support/headless_screen.h"
#include "windowing/headless_back_end.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using testing::HeadlessScreen;

// Doubles as the filter of the log: a message without a name here is not recorded, so the expected
// logs can leave out whatever else a window receives.
const std::map<MessageId, std::string>& messageNames() {
  static const std::map<MessageId, std::string> names{{WM_LBUTTONDOWN, "down"},
                                                      {WM_LBUTTONUP, "up"},
                                                      {WM_MOUSEMOVE, "move"},
                                                      {WM_KEYDOWN, "keydown"},
                                                      {WM_CHAR, "char"},
                                                      {WM_KEYUP, "keyup"},
                                                      {WM_SETFOCUS, "setfocus"},
                                                      {WM_KILLFOCUS, "killfocus"},
                                                      {WM_ERASEBKGND, "erase"},
                                                      {WM_PAINT, "paint"},
                                                      {WM_LBUTTONDBLCLK, "dblclk"},
                                                      {WM_SETTINGCHANGE, "settingchange"}};
  return names;
}

// Writes "name:message" for the messages of messageNames, with the stylus point or the key.
class RecordingWindow : public CWnd {
 public:
  // The log is held by reference and shared between windows, so it has to outlive them.
  RecordingWindow(std::vector<std::string>& log, std::string name)
      : log_(log), name_(std::move(name)) {}

  // A test may set this to act as the window's filter; returning true consumes the message. While
  // it is empty, nothing is consumed.
  std::function<bool(Msg&)> preTranslate;
  ColorRef fill = kWhite;

  bool preTranslateMessage(Msg& message) override {
    return preTranslate ? preTranslate(message) : false;
  }

 protected:
  // Logs before passing the message on, so that it stands ahead of any further messages CWnd sends
  // while handling it.
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    const auto found = messageNames().find(message);
    if (found != messageNames().end())
      log_.push_back(name_ + ":" + found->second + detail(message, wParam, lParam));
    return CWnd::windowProc(message, wParam, lParam);
  }

  // Paints a colour the tests can find again in the screen's pixels. Returning true reports the
  // background as erased.
  bool onEraseBackground(CDeviceContext& dc) override {
    dc.fillRect(clientRect(), fill);
    return true;
  }

 private:
  // Appended: GCC 12 at -O3 warns falsely (-Wrestrict, -Wstringop-overflow) on "literal" + a
  // temporary string.
  static std::string detail(MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
        return std::string("@")
            .append(std::to_string(pointX(lParam)))
            .append(",")
            .append(std::to_string(pointY(lParam)));
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
        // For WM_CHAR the number is the character's code point, so 233 stands for e with acute
        // accent.
        return std::string("=").append(std::to_string(wParam));
      default:
        return "";
    }
  }

  std::vector<std::string>& log_;
  std::string name_;
};

class WindowSystemTest : public ::testing::Test {
 protected:
  WindowSystemTest() : top(log, "top"), child(log, "child") {
    EXPECT_TRUE(top.create("Frame", "", WS_VISIBLE, {10, 10, 210, 210}, nullptr, 0));
    // The rectangle is relative to top's client area. With top at 10, 10 the child covers 30, 40
    // to 130, 90 on the screen, which the points in the tests build on.
    EXPECT_TRUE(child.create("Pane", "", WS_CHILD | WS_VISIBLE, {20, 30, 120, 80}, &top, 7));
    // Lets the messages of creation and first painting arrive, then drops them, so each test
    // starts with an empty log.
    screen.settle();
    log.clear();
  }

  // The order of these members counts. They are destroyed in reverse, so the windows go first,
  // then the log they write to, and the screen last.
  HeadlessScreen screen;
  std::vector<std::string> log;
  RecordingWindow top;
  RecordingWindow child;
};

TEST_F(WindowSystemTest, TapReachesTheDeepestWindowInItsClientCoordinates) {
  // This point is in the child: 50 - 30 = 20 and 60 - 40 = 20. The next one misses the child, and
  // top gets it as 15 - 10 = 5.
  screen.tap({50, 60});
  screen.tap({15, 15});
  EXPECT_EQ(log, (std::vector<std::string>{"child:down@20,20", "child:up@20,20", "top:down@5,5",
                                           "top:up@5,5"}));
}

TEST_F(WindowSystemTest, StylusStaysWithTheWindowItWentDownOn) {
  screen.press({50, 60});
  // Beyond the child's right and bottom edges at 130 and 90, yet the child still gets the move and
  // the release, with points outside its client area: 180 - 30 = 150 and 180 - 40 = 140.
  screen.drag({180, 180});
  screen.release({180, 180});
  EXPECT_EQ(log, (std::vector<std::string>{"child:down@20,20", "child:move@150,140",
                                           "child:up@150,140"}));
}

TEST_F(WindowSystemTest, DisabledWindowsGetNoTaps) {
  child.enableWindow(false);
  screen.settle();
  log.clear();
  // The tap does not fall through to top either, as the shared log would show it.
  screen.tap({50, 60});
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowSystemTest, KeysReachTheFocusAsDownTextUp) {
  child.setFocus();
  // Drops the setfocus entry, so that the log holds keys alone.
  log.clear();
  // A letter key gives no character by itself; the character comes from the text typed below.
  screen.keyDown('E');
  screen.type("\xC3\xA9");  // e with acute accent: one code point from two bytes
  screen.keyUp('E');
  // Enter does give its own character, 13, between down and up, without any text being typed.
  screen.key(VK_RETURN);
  EXPECT_EQ(log, (std::vector<std::string>{"child:keydown=69", "child:char=233", "child:keyup=69",
                                           "child:keydown=13", "child:char=13", "child:keyup=13"}));
}

TEST_F(WindowSystemTest, PreTranslationSeesKeysFirstAndMayConsumeThem) {
  child.setFocus();
  // The filter sits on top although the child has the focus: a parent's filter is asked before the
  // key reaches the window it is meant for.
  top.preTranslate = [](Msg& message) {
    return message.message == WM_KEYDOWN && message.wParam == VK_LEFT;
  };
  log.clear();
  screen.keyDown(VK_LEFT);
  screen.keyDown(VK_RIGHT);
  EXPECT_EQ(log, (std::vector<std::string>{"child:keydown=39"}));
}

TEST_F(WindowSystemTest, AConsumedKeyGivesNoCharacter) {
  child.setFocus();
  top.preTranslate = [](Msg& message) {
    return message.message == WM_KEYDOWN && message.wParam == VK_RETURN;
  };
  log.clear();
  screen.keyDown(VK_RETURN);
  // Consuming the message leaves the key state alone. Enter counts as held until its release,
  // which this filter lets through to the child.
  EXPECT_TRUE(screen.system().isKeyDown(VK_RETURN));
  screen.keyUp(VK_RETURN);
  EXPECT_FALSE(screen.system().isKeyDown(VK_RETURN));
  EXPECT_EQ(log, (std::vector<std::string>{"child:keyup=13"}));
}

// A pane that lets taps through everywhere but its left half.
class HalfTransparentWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  // The point is in this window's client coordinates, not the screen's.
  bool transparentToStylusAt(Point point) const override { return point.x >= 50; }
};

TEST_F(WindowSystemTest, TapsFallThroughWhereAWindowIsTransparent) {
  HalfTransparentWindow overlay(log, "overlay");
  // The same rectangle as the child's but created later, so it lies above the child and is asked
  // first.
  ASSERT_TRUE(overlay.create("Pane", "", WS_CHILD | WS_VISIBLE, {20, 30, 120, 80}, &top, 8));
  screen.settle();
  log.clear();
  // On the overlay this is x 10, which it keeps. The next tap is x 100 - 30 = 70, at or past 50,
  // and goes to the child below at the same place.
  screen.tap({40, 60});
  screen.tap({100, 60});
  EXPECT_EQ(log, (std::vector<std::string>{"overlay:down@10,20", "overlay:up@10,20",
                                           "child:down@70,20", "child:up@70,20"}));
}

TEST_F(WindowSystemTest, FocusMovesWithKillFocusBeforeSetFocus) {
  child.setFocus();
  top.setFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"child:setfocus", "child:killfocus", "top:setfocus"}));
  EXPECT_EQ(CWnd::focus(), &top);
}

TEST_F(WindowSystemTest, TheProgramIsAwayWhileItsWindowLacksTheInputFocus) {
  EXPECT_FALSE(screen.system().programAway());
  // Losing the focus twice and gaining it once ends in not away, so this is a state and not a
  // count.
  for (const auto& [kind, away] : {std::pair{InputEvent::Kind::kFocusLost, true},
                                   std::pair{InputEvent::Kind::kFocusLost, true},
                                   std::pair{InputEvent::Kind::kFocusGained, false}}) {
    InputEvent event;
    event.kind = kind;
    screen.system().handleInput(event);
    EXPECT_EQ(screen.system().programAway(), away);
  }
}

TEST_F(WindowSystemTest, InvalidationErasesThenPaintsParentsBeforeChildren) {
  top.invalidate(true);
  screen.settle();
  EXPECT_EQ(log,
            (std::vector<std::string>{"top:erase", "top:paint", "child:erase", "child:paint"}));
  log.clear();
  // Without the erase flag the child paints over what is there, and the parent is not drawn again
  // for its child's sake.
  child.invalidate(false);
  screen.settle();
  EXPECT_EQ(log, (std::vector<std::string>{"child:paint"}));
}

TEST_F(WindowSystemTest, HidingAWindowRepaintsWhatLiesBelowIt) {
  top.fill = rgb(0, 0, 255);
  child.fill = rgb(255, 0, 0);
  top.invalidate(true);
  screen.settle();
  EXPECT_EQ(screen.system().screenPixels().pixel(50, 60), argb(0xFF, 0xFF, 0, 0));
  log.clear();
  // Hiding exposes part of top, which has to erase as well as paint there, or the child's red
  // would stay on the screen.
  child.showWindow(SW_HIDE);
  screen.settle();
  EXPECT_EQ(log, (std::vector<std::string>{"top:erase", "top:paint"}));
  EXPECT_EQ(screen.system().screenPixels().pixel(50, 60), argb(0xFF, 0, 0, 0xFF));
}

TEST_F(WindowSystemTest, TheEndOfATopLevelWindowIsTold) {
  std::vector<WindowHandle> ended;
  screen.system().setTopLevelDestroyedHook(
      [&ended](WindowHandle window) { ended.push_back(window); });
  // Taken beforehand, because a window has no handle once it is destroyed.
  const WindowHandle topHandle = top.handle();
  // The hook stays silent for a child window, even though the child had a top-level parent.
  child.destroyWindow();
  EXPECT_TRUE(ended.empty());
  top.destroyWindow();
  EXPECT_EQ(ended, std::vector<WindowHandle>{topHandle});
}

TEST_F(WindowSystemTest, DestroyedHandlesAreNeverReused) {
  const WindowHandle old = child.handle();
  child.destroyWindow();
  EXPECT_FALSE(child.handle());
  // Posting to a stale handle fails instead of reaching some later window.
  EXPECT_FALSE(PostMessage(old, WM_USER, 0, 0));
  RecordingWindow again(log, "again");
  // Takes the destroyed child's parent and id 7 but gets a new handle; looking up the id then
  // finds the new object.
  ASSERT_TRUE(again.create("Pane", "", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, &top, 7));
  EXPECT_NE(again.handle(), old);
  EXPECT_EQ(top.dlgItem(7), &again);
}

TEST_F(WindowSystemTest, TheScreenTurnsAndFullWidthWindowsFollow) {
  RecordingWindow full(log, "full");
  // Spans the screen's width and reaches its bottom edge. After the turn it does the same on 320 x
  // 240 and keeps its top at 26, while the narrower top window keeps its rectangle.
  ASSERT_TRUE(full.create("Frame", "", WS_VISIBLE, {0, 26, 240, 320}, nullptr, 0));
  log.clear();
  screen.system().rotate();
  EXPECT_EQ(screen.system().screen(), (Size{320, 240}));
  EXPECT_EQ(full.windowRect(), (Rect{0, 26, 320, 240}));
  EXPECT_EQ(top.windowRect(), (Rect{10, 10, 210, 210}));
  EXPECT_NE(std::ranges::find(log, "full:settingchange"), log.end());
}

// Records the codes of WM_VSCROLL.
class ScrolledWindow : public CWnd {
 public:
  // Pairs of scroll code and position, in order of arrival.
  std::vector<std::pair<int, int>> scrolls;

 protected:
  void onVScroll(int code, int position, CWnd*) override { scrolls.emplace_back(code, position); }
};

TEST(WindowScrollBarTest, TheStylusOnAWindowsOwnBarScrollsIt) {
  HeadlessScreen screen;
  ScrolledWindow window;
  ASSERT_TRUE(window.create("Frame", "", WS_VISIBLE, {0, 0, 200, 200}, nullptr, 0));
  window.showScrollBar(SB_VERT, true);
  // A page of 200 in a range of 400 gives a thumb half as long as the track. At position 0 it ends
  // at y 100, halfway down the window.
  window.setScrollInfo(SB_VERT, ScrollInfo{0, 399, 200, 0, 0});
  const int barWidth = screen.system().systemMetric(SM_CXVSCROLL);
  // The bar takes its width from the client area.
  EXPECT_EQ(window.clientRect(), (Rect{0, 0, 200 - barWidth, 200}));
  const int barX = 200 - barWidth / 2;
  // This hits the lower arrow. The next tap, at 150, is below the thumb and asks for a page; each
  // tap closes with SB_ENDSCROLL.
  screen.tap({barX, 195});
  screen.tap({barX, 150});
  EXPECT_EQ(window.scrolls,
            (std::vector<std::pair<int, int>>{
                {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  window.scrolls.clear();
  // On the thumb, so the drag gives one SB_THUMBTRACK. The release repeats the tracked position as
  // SB_THUMBPOSITION before it ends the scroll.
  screen.press({barX, 40});
  screen.drag({barX, 120});
  screen.release({barX, 120});
  ASSERT_EQ(window.scrolls.size(), 3U);
  EXPECT_EQ(window.scrolls[0].first, SB_THUMBTRACK);
  // The exact position depends on the bar's metrics, so the test asks just for a move away from 0.
  EXPECT_GT(window.scrolls[0].second, 0);
  EXPECT_EQ(window.scrolls[1], std::make_pair(SB_THUMBPOSITION, window.scrolls[0].second));
  EXPECT_EQ(window.scrolls[2].first, SB_ENDSCROLL);
}

// Counts WM_TIMER and WM_USER where they arrive.
class CountingWindow : public CWnd {
 public:
  // Filled together with tickThreads, so the same index in both belongs to the same tick.
  std::vector<std::chrono::steady_clock::time_point> ticks;
  std::vector<std::thread::id> tickThreads;
  std::vector<WParam> posted;

 protected:
  void onTimer(uintptr_t) override {
    ticks.push_back(std::chrono::steady_clock::now());
    tickThreads.push_back(std::this_thread::get_id());
  }
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == WM_USER) posted.push_back(wParam);
    return CWnd::windowProc(message, wParam, lParam);
  }
};

TEST(WindowSystemLoopTest, TimersFireOnTheUserInterfaceThreadAtTheirPeriod) {
  HeadlessScreen screen;
  CountingWindow window;
  // Created without WS_VISIBLE: a window need not be shown to get timers and posted messages.
  ASSERT_TRUE(window.create("Frame", "", 0, {0, 0, 10, 10}, nullptr, 0));
  // Read before the timer starts, so the measured time can come out too long but not too short.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(window.setTimer(1, 40));
  ASSERT_TRUE(screen.system().runModalLoop([&window] { return window.ticks.size() >= 4; }));
  // A tick may come late on a busy machine, never early: the k-th no sooner than k periods.
  for (size_t tick = 0; tick < window.ticks.size(); ++tick) {
    // Index 0 is due one full period after the start, hence tick + 1: 40 ms, 80 ms, 120 ms and so
    // on.
    EXPECT_GE(window.ticks[tick] - start, std::chrono::milliseconds(40) * (tick + 1)) << tick;
    EXPECT_EQ(window.tickThreads[tick], std::this_thread::get_id());
  }
  window.killTimer(1);
  const size_t count = window.ticks.size();
  // 150 ms hold three periods of 40, enough for a timer that is still running to give itself away.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
  while (std::chrono::steady_clock::now() < until)
    screen.system().pumpOne(10);
  EXPECT_EQ(window.ticks.size(), count);
}

TEST(WindowSystemLoopTest, MessagesPostedFromAnotherThreadArriveInOrder) {
  HeadlessScreen screen;
  CountingWindow window;
  ASSERT_TRUE(window.create("Frame", "", 0, {0, 0, 10, 10}, nullptr, 0));
  constexpr WParam kCount = 2000;
  // The thread gets a copy of the handle and does not touch the window object, which belongs to
  // this thread.
  std::thread poster([handle = window.handle()] {
    for (WParam number = 0; number < kCount; ++number)
      PostMessage(handle, WM_USER, number, 0);
  });
  // Messages are taken while the other thread may still be posting; the loop ends with the last of
  // the 2000.
  ASSERT_TRUE(screen.system().runModalLoop([&window] { return window.posted.size() == kCount; }));
  poster.join();
  // Each number has to sit at its own index, which shows a loss or a repeat as well as a wrong
  // order.
  for (WParam number = 0; number < kCount; ++number)
    ASSERT_EQ(window.posted[number], number);
}

// The first picture is shown whole; a later one only where it changed, and only that part of
// the screen goes to the back end.
TEST(WindowSystemLoopTest, VideoFromAnotherThreadShowsAtTheWindowUnderWindowsAboveIt) {
  HeadlessScreen screen;
  std::vector<std::string> log;
  RecordingWindow video(log, "video");
  RecordingWindow cover(log, "cover");
  ASSERT_TRUE(video.create("Frame", "", WS_VISIBLE, {20, 20, 120, 100}, nullptr, 0));
  ASSERT_TRUE(cover.create("Frame", "", WS_VISIBLE, {100, 80, 200, 200}, nullptr, 0));
  cover.fill = rgb(0, 255, 0);
  ASSERT_EQ(screen.system().clientRectOnScreen(video.handle()), (Rect{20, 20, 120, 100}));
  auto picture = CDibSection::create(100, 80, CDibSection::Format::kRgb565);
  ASSERT_TRUE(picture);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x)
      picture->setPixel(x, y, argb(0xFF, 0xFF, 0, 0));
  }
  // Presents from another thread, then joins and settles, so that the picture is on the screen
  // when this returns. The join also keeps the references captured by the thread valid.
  const auto presentFromTick = [&screen, &video, &picture](Rect changed) {
    std::thread tick([&screen, &video, &picture, changed] {
      EXPECT_EQ(screen.system().clientRectOnScreen(video.handle()), (Rect{20, 20, 120, 100}));
      EXPECT_TRUE(screen.system().present(video.handle(), *picture, std::span(&changed, 1)));
    });
    tick.join();
    screen.settle();
  };
  // One pixel is named as changed, yet 30, 30 on the screen, which is 10, 10 in the picture, has
  // to be red. At 110, 90 the covering window's green stays in front.
  presentFromTick({0, 0, 1, 1});
  const CDibSection& pixels = screen.system().screenPixels();
  EXPECT_EQ(pixels.pixel(30, 30), argb(0xFF, 0xFF, 0, 0));
  EXPECT_EQ(pixels.pixel(110, 90), argb(0xFF, 0, 0xFF, 0));

  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x)
      picture->setPixel(x, y, argb(0xFF, 0, 0, 0xFF));
  }
  // The picture is blue throughout, but just its first 10 x 10 pixels are named. With the window
  // at 20, 20 that is 20 to 30 on the screen, so 25, 25 turns blue and 30, 30 stays red.
  presentFromTick({0, 0, 10, 10});
  EXPECT_EQ(pixels.pixel(25, 25), argb(0xFF, 0, 0, 0xFF));
  EXPECT_EQ(pixels.pixel(30, 30), argb(0xFF, 0xFF, 0, 0));
  EXPECT_EQ(screen.backEnd().lastChangedArea(), (Rect{20, 20, 30, 30}));
  // Lands on 90, 70 to 120, 100, partly under the cover that starts at 100, 80: 95, 75 turns blue
  // and 110, 90 stays green.
  presentFromTick({70, 50, 100, 80});
  EXPECT_EQ(pixels.pixel(95, 75), argb(0xFF, 0, 0, 0xFF));
  EXPECT_EQ(pixels.pixel(110, 90), argb(0xFF, 0, 0xFF, 0));
}

// At a pixel scale of 2 the screen has twice the pixels: a window paints its units onto two by
// two of them, video is presented at that resolution and shown pixel for pixel, and the back end
// is told what changed in pixels.
TEST(WindowSystemScaleTest, TheScreenVideoAndPresentsAreAtThePixelScale) {
  HeadlessScreen screen({240, 320}, 2, {});
  std::vector<std::string> log;
  RecordingWindow video(log, "video");
  ASSERT_TRUE(video.create("Frame", "", WS_VISIBLE, {20, 20, 120, 100}, nullptr, 0));
  video.fill = rgb(0, 0xFF, 0);
  screen.settle();
  const CDibSection& pixels = screen.system().screenPixels();
  ASSERT_EQ(pixels.width(), 480);
  ASSERT_EQ(pixels.scale(), 2);
  EXPECT_EQ(pixels.pixel(40, 40), argb(0xFF, 0, 0xFF, 0));
  EXPECT_NE(pixels.pixel(39, 39), argb(0xFF, 0, 0xFF, 0)) << "the window starts at unit 20";
  EXPECT_EQ(screen.system().pixelScale(), 2);

  // The client area of 100 x 80 units takes a picture of 200 x 160 pixels.
  auto picture = CDibSection::create(200, 160, CDibSection::Format::kRgb565);
  ASSERT_TRUE(picture);
  picture->setScale(2);
  screen.system().clientRectOnScreen(video.handle());
  const auto presentFromTick = [&](Rect changed) {
    std::thread tick([&] {
      EXPECT_TRUE(screen.system().present(video.handle(), *picture, std::span(&changed, 1)));
    });
    tick.join();
    screen.settle();
  };
  presentFromTick(picture->bounds());
  picture->setPixel(1, 1, argb(0xFF, 0xFF, 0, 0));
  // Three pixels reach into the second unit, so the changed area is rounded out to two units, or
  // four pixels: from 40, 40 to 44, 44.
  presentFromTick({0, 0, 3, 3});
  EXPECT_EQ(pixels.pixel(41, 41), argb(0xFF, 0xFF, 0, 0)) << "one pixel of the picture, one shown";
  EXPECT_EQ(pixels.pixel(42, 42), argb(0xFF, 0, 0, 0));
  EXPECT_EQ(screen.backEnd().lastChangedArea(), (Rect{40, 40, 44, 44}))
      << "the units the three pixels touch, in the screen's pixels";
}

// The wheel goes to the window under the pointer, which hands it to its parent unless it takes
// it; the point is in the window's own coordinates.
class WheelWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  // False hands the wheel on through the base class, true ends its way here.
  bool takes = false;
  std::vector<std::string>* wheels = nullptr;

 protected:
  void onMouseWheel(int notches, Point point) override {
    // Recorded before it is handed on, so the child stands ahead of its parent; the handle's
    // number tells them apart.
    wheels->push_back(std::to_string(handle().value) + ":" + std::to_string(notches) + "@" +
                      std::to_string(point.x) + "," + std::to_string(point.y));
    if (!takes) RecordingWindow::onMouseWheel(notches, point);
  }
};

TEST(WindowSystemWheelTest, TheWheelReachesTheWindowUnderThePointerThenItsParents) {
  HeadlessScreen screen;
  std::vector<std::string> log;
  std::vector<std::string> wheels;
  WheelWindow parent(log, "parent");
  WheelWindow child(log, "child");
  // Both windows write to one list, which has to be set before the first turn of the wheel.
  parent.wheels = child.wheels = &wheels;
  ASSERT_TRUE(parent.create("Frame", "", WS_VISIBLE, {10, 10, 210, 210}, nullptr, 0));
  ASSERT_TRUE(child.create("Pane", "", WS_CHILD | WS_VISIBLE, {20, 30, 120, 80}, &parent, 7));
  const std::string child_ = std::to_string(child.handle().value);
  const std::string parent_ = std::to_string(parent.handle().value);
  screen.wheel({50, 60}, -2);
  // The point is converted anew for each window: 50, 60 on the screen is 20, 20 in the child and
  // 40, 50 in the parent.
  EXPECT_EQ(wheels, (std::vector<std::string>{child_ + ":-2@20,20", parent_ + ":-2@40,50"}));
  wheels.clear();
  child.takes = true;
  screen.wheel({50, 60}, 1);
  EXPECT_EQ(wheels, (std::vector<std::string>{child_ + ":1@20,20"}));
}

// With a monitor to fill, the screen takes the monitor's size over the pixel scale, the windows
// hear of it, and leaving gives the screen its own size back.
TEST(WindowSystemFullScreenTest, TheScreenTakesTheMonitorAndGivesItBack) {
  HeadlessScreen screen({480, 640}, 2, {1920, 1080});
  EXPECT_FALSE(screen.system().fullScreen());
  ASSERT_TRUE(screen.system().setFullScreen(true));
  screen.settle();
  EXPECT_TRUE(screen.system().fullScreen());
  // 1920 / 2 = 960 and 1080 / 2 = 540.
  EXPECT_EQ(screen.system().screen(), (Size{960, 540}));
  ASSERT_TRUE(screen.system().setFullScreen(false));
  screen.settle();
  EXPECT_EQ(screen.system().screen(), (Size{480, 640}));

  // Without a monitor size the call fails and the state stays as it was.
  HeadlessScreen noMonitor;
  EXPECT_FALSE(noMonitor.system().setFullScreen(true));
  EXPECT_FALSE(noMonitor.system().fullScreen());
}

TEST(WindowSystemLoopTest, AWholePictureIsKeptAndTheLastOneGivenBack) {
  HeadlessScreen screen;
  std::vector<std::string> log;
  RecordingWindow video(log, "video");
  ASSERT_TRUE(video.create("Frame", "", WS_VISIBLE, {20, 20, 120, 100}, nullptr, 0));
  ASSERT_TRUE(screen.system().clientRectOnScreen(video.handle()));
  // Builds a picture of one colour, exactly as large as the window's client area.
  const auto solid = [](Argb colour) {
    auto picture = CDibSection::create(100, 80, CDibSection::Format::kRgb565);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x)
        picture->setPixel(x, y, colour);
    }
    return picture;
  };
  const Argb red = argb(0xFF, 0xFF, 0, 0);
  const Argb blue = argb(0xFF, 0, 0, 0xFF);
  auto picture = solid(red);
  // The address shows afterwards whether presentWhole copied the picture or put another one in its
  // place.
  const CDibSection* first = picture.get();
  // Joined on the spot, so the references the thread captures stay valid while it runs.
  std::thread([&] { EXPECT_TRUE(screen.system().presentWhole(video.handle(), picture)); }).join();
  EXPECT_EQ(picture.get(), first) << "nothing to give back yet: copied";
  screen.settle();
  EXPECT_EQ(screen.system().screenPixels().pixel(30, 30), red);

  picture = solid(blue);
  const CDibSection* second = picture.get();
  std::thread([&] { EXPECT_TRUE(screen.system().presentWhole(video.handle(), picture)); }).join();
  // The window now holds the red picture, so it keeps the blue one and puts the red one into the
  // caller's pointer, with no copy made.
  ASSERT_NE(picture.get(), second);
  EXPECT_EQ(picture->pixel(0, 0), red) << "the window's last picture came back";
  screen.settle();
  EXPECT_EQ(screen.system().screenPixels().pixel(30, 30), blue);
}

// Presses Enter once a top-level window with the caption is on the screen.
class BoxCloser : public CWnd {
 public:
  BoxCloser(HeadlessScreen& screen, std::string caption)
      : screen_(screen), caption_(std::move(caption)) {}
  bool sawBox = false;

 protected:
  void onTimer(uintptr_t) override {
    // The timer goes on ticking, so sawBox sees to it that Enter is sent once, and not before the
    // box is on the screen.
    if (sawBox || !boxShown()) return;
    sawBox = true;
    InputEvent enter;
    enter.kind = InputEvent::Kind::kKeyDown;
    enter.key = VK_RETURN;
    screen_.backEnd().inject(enter);
  }

 private:
  bool boxShown() {
    const CWindowTree& tree = screen_.system().tree();
    // Asks for visibility as well as the caption, so a box that exists but is not shown yet does
    // not count.
    return std::ranges::any_of(tree.topLevels(), [&tree, this](WindowHandle window) {
      const WindowNode* node = tree.find(window);
      return node != nullptr && node->text == caption_ && tree.visibleWithAncestors(*node);
    });
  }

  HeadlessScreen& screen_;
  std::string caption_;
};

TEST(WindowSystemLoopTest, AWarningFromAnotherThreadShowsAMessageBoxUntilEnter) {
  HeadlessScreen screen;
  BoxCloser closer(screen, "Direct Draw Error");
  ASSERT_TRUE(closer.create("Frame", "", 0, {0, 0, 10, 10}, nullptr, 0));
  ASSERT_TRUE(closer.setTimer(1, 10));
  std::thread tick(
      [&screen] { screen.system().warn("Failed to create clipper.", "Direct Draw Error"); });
  // The thread can end before any loop runs here, so warn must not wait for the box to be closed.
  tick.join();
  ASSERT_TRUE(screen.system().runModalLoop([&closer, &screen] {
    // The closer's own window is the one left over: a count of 1 after the box was seen means that
    // the box has gone again.
    return closer.sawBox && screen.system().tree().topLevels().size() == 1;
  }));
  EXPECT_EQ(screen.system().tree().topLevels(), std::vector<WindowHandle>{closer.handle()});
}

TEST(WindowSystemLoopTest, AWarningLeftForLaterShowsOnlyOnceTheLoopRuns) {
  HeadlessScreen screen;
  BoxCloser closer(screen, "Keyring");
  ASSERT_TRUE(closer.create("Frame", "", 0, {0, 0, 10, 10}, nullptr, 0));
  ASSERT_TRUE(closer.setTimer(1, 10));
  // Called on the user interface thread itself. It has to return without opening the box, which
  // then comes up in the loop below.
  screen.system().warnLater("The keyring stayed locked.", "Keyring");
  EXPECT_FALSE(closer.sawBox);
  ASSERT_TRUE(screen.system().runModalLoop([&closer, &screen] {
    return closer.sawBox && screen.system().tree().topLevels().size() == 1;
  }));
}

// Without the controls there is no message box to show a warning in; it is logged instead of
// lost, and no window opens.
TEST(WindowSystemLoopTest, AWarningWithoutTheControlsGoesToTheLog) {
  CWindowSystem system(std::make_unique<CHeadlessBackEnd>(), {240, 320});
  ::testing::internal::CaptureStderr();
  std::thread tick([&system] { system.warn("Failed to create clipper.", "Direct Draw Error"); });
  tick.join();
  // Handles what the other thread left behind. It has to run before the capture ends, or a line
  // logged here would be missed.
  system.processPending();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("Direct Draw Error: Failed to create clipper."), std::string::npos)
      << logged;
  EXPECT_TRUE(system.tree().topLevels().empty());
}

// Opens the next dialog from its initialisation until the depth is reached; the innermost ends
// itself, each outer one ends when the one it opened returned.
class NestingDialog : public CDialog {
 public:
  NestingDialog(int depth, int deepest, std::vector<std::string>& log)
      : CDialog(131), depth_(depth), deepest_(deepest), log_(log) {}

 protected:
  bool onInitDialog() override {
    log_.push_back("open " + std::to_string(depth_));
    // Posted and not sent, so the next dialog opens from this one's message loop, after its
    // initialisation has returned.
    postMessage(WM_USER);
    return CDialog::onInitDialog();
  }
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message != WM_USER) return CDialog::windowProc(message, wParam, lParam);
    if (depth_ < deepest_) {
      // No dialog is modal to this one yet, so it has to be enabled still.
      EXPECT_TRUE(isWindowEnabled());
      NestingDialog inner(depth_ + 1, deepest_, log_);
      // Runs a loop inside this message handler and returns when the inner dialog has ended, which
      // is why the log closes from the inside out.
      const int result = inner.doModal(this);
      log_.push_back("returned " + std::to_string(result) + " to " + std::to_string(depth_));
    }
    log_.push_back("end " + std::to_string(depth_));
    // Ten times the depth, so the log shows whose result came back: 30 from the third dialog, 20
    // from the second.
    endDialog(depth_ * 10);
    return 0;
  }

 private:
  int depth_;
  int deepest_;
  std::vector<std::string>& log_;
};

TEST(DialogTest, ModalLoopsNestThreeDeepAndEndInnermostFirst) {
  HeadlessScreen screen;
  std::vector<std::string> log;
  NestingDialog outer(1, 3, log);
  EXPECT_EQ(outer.doModal(), 10);
  EXPECT_EQ(log,
            (std::vector<std::string>{"open 1", "open 2", "open 3", "end 3", "returned 30 to 2",
                                      "end 2", "returned 20 to 1", "end 1"}));
  // The window is gone when doModal returns, though the object lives on.
  EXPECT_FALSE(outer.handle());
}

TEST(DialogTest, EnterMeansOkAndEscapeCancel) {
  for (const auto& [key, expected] : {std::pair{VK_RETURN, IDOK}, std::pair{VK_ESCAPE, IDCANCEL}}) {
    HeadlessScreen screen;
    InputEvent press;
    press.kind = InputEvent::Kind::kKeyDown;
    press.key = key;
    // Sent before the dialog exists; the key waits in the back end until the loop of doModal takes
    // it.
    screen.backEnd().inject(press);
    CDialog dialog(131);
    EXPECT_EQ(dialog.doModal(), expected) << key;
  }
}

// The login template, telling which commands reach it.
class CommandLogDialog : public CDialog {
 public:
  CommandLogDialog() : CDialog(131) {}
  std::vector<int> commands;

 protected:
  bool onCommand(WParam wParam, LParam lParam) override {
    // The low word of WM_COMMAND's wParam is the id of the control or command.
    commands.push_back(loWord(wParam));
    return CDialog::onCommand(wParam, lParam);
  }
};

// Enter on a focused button clicks that button, once, as the key comes up; it is not also OK.
TEST(DialogTest, EnterOnAFocusedButtonClicksItOnceAndNotOk) {
  HeadlessScreen screen;
  CWnd parent;
  ASSERT_TRUE(parent.create("Frame", "", WS_VISIBLE, {0, 0, 480, 640}, nullptr, 0));
  CommandLogDialog dialog;
  // Modeless, so control comes back to the test, which can then press and release the key in
  // separate steps.
  ASSERT_TRUE(dialog.createModeless(parent));
  // createModeless leaves the dialog hidden.
  dialog.showWindow(SW_SHOW);
  CWnd* connect = dialog.dlgItem(1006);
  ASSERT_NE(connect, nullptr);
  connect->setFocus();
  screen.keyDown(VK_RETURN);
  EXPECT_TRUE(dialog.commands.empty());
  screen.keyUp(VK_RETURN);
  EXPECT_EQ(dialog.commands, (std::vector<int>{1006}));
}

TEST(DialogTest, AMissingTemplateGivesMinusOne) {
  HeadlessScreen screen;
  CDialog dialog(4242);
  EXPECT_EQ(dialog.doModal(), -1);
}

// The login template at both densities: items land where the template font's units put them,
// twice as far apart on the VGA screen.
TEST(DialogTest, ItemsArePlacedInDialogUnitsOfTheTemplateFont) {
  // Keyed by the screen's width, so both layouts can be compared after their screens are gone.
  std::map<int, Rect> connectAt;
  for (const Size size : {Size{240, 320}, Size{480, 640}}) {
    HeadlessScreen screen(size);
    CDialog dialog(131);
    CWnd parent;
    ASSERT_TRUE(parent.create("Frame", "", WS_VISIBLE, {0, 0, size.cx, size.cy}, nullptr, 0));
    ASSERT_TRUE(dialog.createModeless(parent));
    EXPECT_FALSE(dialog.isWindowVisible());
    CWnd* connect = dialog.dlgItem(1006);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->windowText(), "Connect");
    // The button's place in dialog units is 27, 208 with a size of 82 x 53; mapDialogRect turns
    // that into pixels by the dialog's font.
    EXPECT_EQ(connect->windowRect(), dialog.mapDialogRect({27, 208, 27 + 82, 208 + 53}));
    connectAt[size.cx] = connect->windowRect();
  }
  // The fonts' pixel heights round on their own, so the VGA layout is only about twice as big.
  EXPECT_NEAR(connectAt[480].width(), 2.0 * connectAt[240].width(), 0.1 * connectAt[480].width());
  // The tolerance is a tenth of the larger value.
  EXPECT_NEAR(connectAt[480].top, 2.0 * connectAt[240].top, 0.1 * connectAt[480].top);
}

class AttachedItem : public CWnd {
 public:
  // Counts onAttached, which has to run once for a binding.
  int attached = 0;
  int taps = 0;

 protected:
  void onAttached() override { ++attached; }
  void onLButtonDown(Point) override { ++taps; }
};

TEST(DialogTest, ABoundObjectHandlesItsItemFromThenOn) {
  HeadlessScreen screen;
  CWnd parent;
  ASSERT_TRUE(parent.create("Frame", "", WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
  CDialog dialog(131);
  ASSERT_TRUE(dialog.createModeless(parent));
  dialog.showWindow(SW_SHOW);
  AttachedItem exitButton;
  // The item was made with the dialog already. Binding puts this object in charge of that window,
  // so dlgItem returns it and taps reach its handlers.
  ASSERT_TRUE(exitButton.subclassDlgItem(1007, dialog));
  EXPECT_EQ(exitButton.attached, 1);
  EXPECT_EQ(dialog.dlgItem(1007), &exitButton);
  // A second binding of the same object is refused.
  EXPECT_FALSE(exitButton.subclassDlgItem(1007, dialog));
  const Rect at = exitButton.windowRect();
  // Two pixels in from the corner, so the tap falls inside the item.
  screen.tap({at.left + 2, at.top + 2});
  EXPECT_EQ(exitButton.taps, 1);
}

}  // namespace
}  // namespace pocketeye
