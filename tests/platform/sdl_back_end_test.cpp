#include "platform/sdl_back_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/window_messages.h"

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
                      KeyCase{SDLK_r, 'R'}));

TEST(SdlKeyTest, KeysWithoutACounterpartGiveNothing) {
  for (const SDL_Keycode key : {SDLK_F5, SDLK_CAPSLOCK, SDLK_KP_5, SDLK_PRINTSCREEN}) {
    EXPECT_FALSE(CSdlBackEnd::virtualKey(key)) << key;
    EXPECT_FALSE(CSdlBackEnd::keyEvent(key, KMOD_NONE, true)) << key;
  }
}

TEST(SdlKeyTest, ControlRTurnsTheDeviceOnPressOnly) {
  const auto press = CSdlBackEnd::keyEvent(SDLK_r, KMOD_LCTRL, true);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->kind, InputEvent::Kind::kRotate);
  EXPECT_FALSE(CSdlBackEnd::keyEvent(SDLK_r, KMOD_RCTRL, false));
}

TEST(SdlStylusTest, WindowPointsScaleOntoTheScreen) {
  const Size screen{240, 320};
  EXPECT_EQ(CSdlBackEnd::windowToScreen({0, 0}, {480, 640}, screen), (Point{0, 0}));
  EXPECT_EQ(CSdlBackEnd::windowToScreen({479, 639}, {480, 640}, screen), (Point{239, 319}));
  EXPECT_EQ(CSdlBackEnd::windowToScreen({100, 50}, {240, 320}, screen), (Point{100, 50}));
  // Outside the window (a drag past its edge) stays on the screen.
  EXPECT_EQ(CSdlBackEnd::windowToScreen({-5, 900}, {480, 640}, screen), (Point{0, 319}));
}

// A real SDL window on SDL's display-less video driver.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Failure failure;
    backEnd_ = CSdlBackEnd::create({240, 320}, "test", 1, failure);
    if (!backEnd_) GTEST_SKIP() << "no SDL video without a display: " << failure.describe();
  }

  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  std::unique_ptr<CSdlBackEnd> backEnd_;
};

TEST_F(SdlWindowTest, EventsArriveAsDeviceInput) {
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
  std::thread waker([this] { backEnd_->wake(); });
  // Without the wake this would wait far longer than any test runs.
  EXPECT_FALSE(backEnd_->waitEvent(3'600'000));
  waker.join();
}

TEST_F(SdlWindowTest, PresentsAndFollowsTheScreensSize) {
  auto screen = CDibSection::create(240, 320, CDibSection::Format::kArgb32);
  ASSERT_TRUE(screen);
  backEnd_->present(*screen, {0, 0, 10, 10});
  backEnd_->present(*screen, {230, 310, 300, 400});
  backEnd_->resizeScreen({320, 240});
  auto turned = CDibSection::create(320, 240, CDibSection::Format::kArgb32);
  ASSERT_TRUE(turned);
  backEnd_->present(*turned, {});
  // Our own change of the window's size is no input.
  SDL_PumpEvents();
  EXPECT_FALSE(backEnd_->waitEvent(0));
  backEnd_->setCursor(ScreenBackEnd::Cursor::kWait);
}

}  // namespace
}  // namespace pocketeye
