/*
 * Checks how SDL's keys, points, wheel, text and window events become device input, first through
 * static functions that need no window, then through a real window on SDL's dummy driver. The
 * window tests push raw events into SDL's queue and read them back from waitEvent in the same
 * order. The last fixture presents a screen at scale 2 and reads the window's surface to see which
 * pixels were copied.
 */
#include "windowing/sdl_back_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/case_name.h"
#include "windowing/window_messages.h"

namespace pocketeye {
namespace {

struct KeyCase {
  SDL_Keycode sdlKey;
  int virtualKey;
};

class SdlKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeyTest, MapsToTheDevicesVirtualKey) {
  const auto [sdlKey, virtualKey] = GetParam();
  EXPECT_EQ(CSdlBackEnd::virtualKey(sdlKey), virtualKey);
  // The press is checked against the same virtual key, so that keyEvent and virtualKey cannot
  // drift apart.
  const auto down = CSdlBackEnd::keyEvent(sdlKey, KMOD_NONE, true);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->kind, InputEvent::Kind::kKeyDown);
  EXPECT_EQ(down->key, virtualKey);
  const auto up = CSdlBackEnd::keyEvent(sdlKey, KMOD_NONE, false);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->kind, InputEvent::Kind::kKeyUp);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyTest,
    ::testing::Values(KeyCase{SDLK_LEFT, VK_LEFT}, KeyCase{SDLK_RIGHT, VK_RIGHT},
                      KeyCase{SDLK_UP, VK_UP}, KeyCase{SDLK_DOWN, VK_DOWN},
                      KeyCase{SDLK_RETURN, VK_RETURN}, KeyCase{SDLK_KP_ENTER, VK_RETURN},
                      KeyCase{SDLK_ESCAPE, VK_ESCAPE}, KeyCase{SDLK_BACKSPACE, VK_BACK},
                      KeyCase{SDLK_TAB, VK_TAB}, KeyCase{SDLK_DELETE, VK_DELETE},
                      KeyCase{SDLK_HOME, VK_HOME}, KeyCase{SDLK_END, VK_END}, KeyCase{SDLK_a, 'A'},
                      KeyCase{SDLK_z, 'Z'}, KeyCase{SDLK_0, '0'}, KeyCase{SDLK_9, '9'},
                      KeyCase{SDLK_r, 'R'}, KeyCase{SDLK_F11, VK_F11},
                      KeyCase{SDLK_PAGEUP, VK_PRIOR}, KeyCase{SDLK_PAGEDOWN, VK_NEXT}),
    [](const auto& row) {
      // gtest wants unique names within a suite. Return and keypad Enter share VK_RETURN, but SDL
      // names them differently.
      return caseName(std::string("key ") + SDL_GetKeyName(row.param.sdlKey));
    });

TEST(SdlKeyTest, KeysWithoutACounterpartGiveNothing) {
  for (const SDL_Keycode key : {SDLK_F5, SDLK_CAPSLOCK, SDLK_KP_5, SDLK_PRINTSCREEN}) {
    EXPECT_FALSE(CSdlBackEnd::virtualKey(key)) << key;
    EXPECT_FALSE(CSdlBackEnd::keyEvent(key, KMOD_NONE, true)) << key;
  }
}

// With a control key held, R becomes kRotate instead of a key press. The release gives nothing, so
// one stroke turns the screen once.
TEST(SdlKeyTest, ControlRTurnsTheDeviceOnPressOnly) {
  const auto press = CSdlBackEnd::keyEvent(SDLK_r, KMOD_LCTRL, true);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->kind, InputEvent::Kind::kRotate);
  EXPECT_FALSE(CSdlBackEnd::keyEvent(SDLK_r, KMOD_RCTRL, false));
}

TEST(SdlStylusTest, WindowPointsScaleOntoTheScreen) {
  const Size screen{240, 320};
  EXPECT_EQ(CSdlBackEnd::windowToScreen({0, 0}, {480, 640}, screen), (Point{0, 0}));
  // The window is twice the screen, so 479 / 2 gives 239 and 639 / 2 gives 319: the last pixel,
  // not one past it.
  EXPECT_EQ(CSdlBackEnd::windowToScreen({479, 639}, {480, 640}, screen), (Point{239, 319}));
  EXPECT_EQ(CSdlBackEnd::windowToScreen({100, 50}, {240, 320}, screen), (Point{100, 50}));
  // Outside the window (a drag past its edge) stays on the screen.
  EXPECT_EQ(CSdlBackEnd::windowToScreen({-5, 900}, {480, 640}, screen), (Point{0, 319}));
}

// A real SDL window on SDL's display-less video driver.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { open(1); }

  // The driver has to be chosen before the back end starts SDL's video. GTEST_SKIP returns from
  // this function alone, but gtest looks for a skip after SetUp and then leaves the test body out,
  // so no test uses a null backEnd_.
  void open(int scale) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Failure failure;
    backEnd_ = CSdlBackEnd::create({240, 320}, "test", scale, failure);
    if (!backEnd_) GTEST_SKIP() << "no SDL video without a display: " << failure.describe();
  }

  // SDL copies the event into its queue, so a local will do. The result is 1 when queued, 0 when
  // filtered out and negative on an error.
  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  std::unique_ptr<CSdlBackEnd> backEnd_;
};

TEST_F(SdlWindowTest, EventsArriveAsDeviceInput) {
  // Zeroed, so the key carries no modifiers.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "é", sizeof text.text.text);
  push(text);
  SDL_Event close{};
  close.type = SDL_QUIT;
  push(close);

  // The timeout matters only when the test fails, because the events are queued already.
  const auto back = backEnd_->waitEvent(10000);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, InputEvent::Kind::kKeyDown);
  EXPECT_EQ(back->key, VK_ESCAPE);
  const auto typed = backEnd_->waitEvent(10000);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->kind, InputEvent::Kind::kText);
  EXPECT_EQ(typed->text, "é");
  const auto quit = backEnd_->waitEvent(10000);
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->kind, InputEvent::Kind::kQuit);
}

TEST_F(SdlWindowTest, WakeFromAnotherThreadEndsTheWait) {
  // The wake may come before the wait begins or during it; both orders have to end the wait
  // without an event.
  std::thread waker([this] { backEnd_->wake(); });
  // Without the wake this would wait far longer than any test runs.
  EXPECT_FALSE(backEnd_->waitEvent(3'600'000));
  // A std::thread that is destroyed while still joinable ends the program.
  waker.join();
}

TEST_F(SdlWindowTest, PresentsAndFollowsTheScreensSize) {
  auto screen = CDibSection::create(240, 320, CDibSection::Format::kArgb32);
  ASSERT_TRUE(screen);
  backEnd_->present(*screen, {0, 0, 10, 10});
  // This area runs past the right and bottom edges of the 240 x 320 screen, to 300 and 400.
  backEnd_->present(*screen, {230, 310, 300, 400});
  backEnd_->resizeScreen({320, 240});
  auto turned = CDibSection::create(320, 240, CDibSection::Format::kArgb32);
  ASSERT_TRUE(turned);
  backEnd_->present(*turned, {});
  // Our own change of the window's size is no resize.
  SDL_PumpEvents();
  // A timeout of 0 takes what is queued already, so the loop ends once the queue is empty.
  while (const auto event = backEnd_->waitEvent(0))
    EXPECT_NE(event->kind, InputEvent::Kind::kResize);
  backEnd_->setCursor(ScreenBackEnd::Cursor::kWait);
}

// The wheel's notches, away from the user positive however the device reports them, with the
// pointer's place on the screen.
TEST_F(SdlWindowTest, TheWheelComesWithItsNotchesAndThePointersPlace) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.mouseX = 30;
  wheel.wheel.mouseY = 40;
  push(wheel);
  // The device reports 1 but calls its direction flipped, so -1 is expected below, with the
  // pointer's place unchanged.
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  push(wheel);
  for (const int notches : {2, -1}) {
    const auto event = backEnd_->waitEvent(10000);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, InputEvent::Kind::kWheel);
    EXPECT_EQ(event->key, notches);
    EXPECT_EQ(event->point, (Point{30, 40}));
  }
}

TEST_F(SdlWindowTest, TheClipboardKeepsTextForTheDesktop) {
  backEnd_->setClipboardText("127.0.0.1");
  EXPECT_EQ(backEnd_->clipboardText(), "127.0.0.1");
}

// Full screen takes the display's size (divided by the scale) as the screen's, and leaving gives
// the window its own size back; both come as resizes.
TEST_F(SdlWindowTest, FullScreenResizesTheScreenToTheDisplayAndBack) {
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  ASSERT_TRUE(backEnd_->setFullScreen(true));
  EXPECT_TRUE(backEnd_->fullScreen());
  // Skips other events until the first resize, whose size decides. The first wait allows a second
  // for something to arrive, later ones take what is queued, and running out of events counts as
  // no resize.
  const auto resizeTo = [this](Size size) {
    SDL_PumpEvents();
    for (auto event = backEnd_->waitEvent(1000); event; event = backEnd_->waitEvent(0)) {
      if (event->kind == InputEvent::Kind::kResize) return event->size == size;
    }
    return false;
  };
  EXPECT_TRUE(resizeTo({desktop.w, desktop.h}));
  ASSERT_TRUE(backEnd_->setFullScreen(false));
  EXPECT_FALSE(backEnd_->fullScreen());
  EXPECT_TRUE(resizeTo({240, 320}));
}

// The only window there is: the back end's.
SDL_Window* theWindow() {
  // The window's id is not known here, so low ids are tried in turn; SDL returns null for an id
  // that has no window.
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

// Reads one pixel of the window's surface in whatever format SDL chose for it: a row is pitch
// bytes long, which may be more than width times BytesPerPixel.
ColorRef windowPixel(int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(theWindow());
  Uint32 value = 0;
  // Copies just the pixel's own bytes. A cast to Uint32 would read past a shorter pixel and could
  // be misaligned.
  SDL_memcpy(&value,
             static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                 x * surface->format->BytesPerPixel,
             surface->format->BytesPerPixel);
  Uint8 red = 0;
  Uint8 green = 0;
  Uint8 blue = 0;
  SDL_GetRGB(value, surface->format, &red, &green, &blue);
  return rgb(red, green, blue);
}

// Right and bottom are exclusive, so {20, 20, 21, 21} is a single pixel. The window shows nothing
// of this before a present.
void paint(CDibSection& screen, const Rect& area, Argb colour) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x)
      screen.setPixel(x, y, colour);
  }
}

// Twice as large: the window system draws the screen at the window's resolution.
class SdlScaledWindowTest : public SdlWindowTest {
 protected:
  void SetUp() override { open(2); }

  // The composed 240 x 320 screen at two pixels to each of its own.
  static std::unique_ptr<CDibSection> doubleScreen() {
    auto screen = CDibSection::create(480, 640, CDibSection::Format::kArgb32);
    if (screen) screen->setScale(2);
    return screen;
  }
};

TEST_F(SdlScaledWindowTest, OnlyWhatChangedReachesTheWindowPixelForPixelUntilItsSurfaceIsNew) {
  auto screen = doubleScreen();
  ASSERT_TRUE(screen);
  paint(*screen, screen->bounds(), argb(0xFF, 0xFF, 0, 0));
  // Names one pixel, yet the far corner has to turn red, as a new surface holds no earlier picture
  // to keep.
  backEnd_->present(*screen, {0, 0, 1, 1});
  EXPECT_EQ(windowPixel(479, 639), rgb(0xFF, 0, 0)) << "the first present is whole";

  // One pixel of the drawing is one of the window: nothing is doubled on the way.
  paint(*screen, {20, 20, 21, 21}, argb(0xFF, 0, 0xFF, 0));
  // Painted but left out of the area presented next, so the window goes on showing red here until
  // the last present.
  paint(*screen, {200, 200, 201, 201}, argb(0xFF, 0, 0, 0xFF));
  backEnd_->present(*screen, {20, 20, 21, 21});
  EXPECT_EQ(windowPixel(20, 20), rgb(0, 0xFF, 0));
  EXPECT_EQ(windowPixel(21, 21), rgb(0xFF, 0, 0));
  EXPECT_EQ(windowPixel(200, 200), rgb(0xFF, 0, 0)) << "not said to have changed";

  // The event carries the size the window has already, so it must come out as kExposed and not as
  // kResize.
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 480;
  resized.window.data2 = 640;
  push(resized);
  const auto exposed = backEnd_->waitEvent(10000);
  ASSERT_TRUE(exposed);
  EXPECT_EQ(exposed->kind, InputEvent::Kind::kExposed) << "the same size, a new surface";
  // The area is empty, yet the blue pixel held back above appears: after a change of surface a
  // present is whole again, like the first.
  backEnd_->present(*screen, {});
  EXPECT_EQ(windowPixel(200, 200), rgb(0, 0, 0xFF));
}

}  // namespace
}  // namespace pocketeye
