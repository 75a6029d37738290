#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "controls/builtin_controls.h"
#include "windowing/headless_back_end.h"
#include "windowing/window_system.h"

namespace pocketeye::testing {

// A window system on a software screen, with the user's hand: taps, keys and typing.
class HeadlessScreen {
 public:
  explicit HeadlessScreen(Size screen = {240, 320}) : HeadlessScreen(screen, 1, {}) {}
  // Drawn at pixelScale pixels to each of the screen's; with a monitor, it goes full screen on
  // one of that many pixels.
  HeadlessScreen(Size screen, int pixelScale, Size monitor) {
    auto backEnd = std::make_unique<CHeadlessBackEnd>(monitor, pixelScale);
    backEnd_ = backEnd.get();
    system_ = std::make_unique<CWindowSystem>(std::move(backEnd), screen, pixelScale);
    installBuiltinControls(*system_);
  }

  CWindowSystem& system() { return *system_; }
  CHeadlessBackEnd& backEnd() { return *backEnd_; }

  void tap(Point point) {
    press(point);
    release(point);
  }
  void press(Point point) { input(InputEvent::Kind::kStylusDown, point); }
  void drag(Point point) { input(InputEvent::Kind::kStylusMove, point); }
  void release(Point point) { input(InputEvent::Kind::kStylusUp, point); }
  void wheel(Point point, int notches) {
    InputEvent event;
    event.kind = InputEvent::Kind::kWheel;
    event.point = point;
    event.key = notches;
    system_->handleInput(event);
    system_->processPending();
  }

  void key(int virtualKey) {
    keyDown(virtualKey);
    keyUp(virtualKey);
  }
  void keyDown(int virtualKey) { keyEvent(InputEvent::Kind::kKeyDown, virtualKey); }
  void keyUp(int virtualKey) { keyEvent(InputEvent::Kind::kKeyUp, virtualKey); }
  void type(const std::string& text) {
    InputEvent event;
    event.kind = InputEvent::Kind::kText;
    event.text = text;
    system_->handleInput(event);
    system_->processPending();
  }

  // Whatever is ready, then the paint.
  void settle() { system_->processPending(); }

  // Runs the user-interface thread's loop until the condition holds; false when it did not
  // within the patience.
  template <typename Condition>
  bool settleUntil(Condition condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Runs the loop for that long whatever happens.
  void settleFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    settleUntil([&] { return std::chrono::steady_clock::now() > until; }, time * 2);
  }

 private:
  void input(InputEvent::Kind kind, Point point) {
    InputEvent event;
    event.kind = kind;
    event.point = point;
    system_->handleInput(event);
    system_->processPending();
  }
  void keyEvent(InputEvent::Kind kind, int virtualKey) {
    InputEvent event;
    event.kind = kind;
    event.key = virtualKey;
    system_->handleInput(event);
    system_->processPending();
  }

  CHeadlessBackEnd* backEnd_ = nullptr;
  std::unique_ptr<CWindowSystem> system_;
};

}  // namespace pocketeye::testing
