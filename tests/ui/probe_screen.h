#pragma once

#include <memory>

#include "platform/headless_back_end.h"
#include "platform/window_system.h"

namespace pocketeye::testing {

// A headless screen that counts how often the program put itself away (SW_MINIMIZE).
class CProbeScreen {
 public:
  explicit CProbeScreen(Size screen) {
    auto backEnd = std::make_unique<CMinimizeCounter>();
    counter_ = backEnd.get();
    system_ = std::make_unique<CWindowSystem>(std::move(backEnd), screen);
  }

  CWindowSystem& system() { return *system_; }
  int minimized() const { return counter_->minimized; }

  void key(int virtualKey) {
    keyEvent(InputEvent::Kind::kKeyDown, virtualKey);
    keyEvent(InputEvent::Kind::kKeyUp, virtualKey);
  }
  void keyEvent(InputEvent::Kind kind, int virtualKey) {
    InputEvent event;
    event.kind = kind;
    event.key = virtualKey;
    system_->handleInput(event);
    system_->processPending();
  }

 private:
  struct CMinimizeCounter : CHeadlessBackEnd {
    void minimize() override { ++minimized; }
    int minimized = 0;
  };

  CMinimizeCounter* counter_ = nullptr;
  std::unique_ptr<CWindowSystem> system_;
};

}  // namespace pocketeye::testing
