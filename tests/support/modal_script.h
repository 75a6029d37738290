#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "windowing/window.h"

namespace pocketeye::testing {

// Runs steps from inside a modal loop: each step is posted, so it runs once the loop that is
// waiting for the user pumps its messages, as the user's taps and keys would arrive.
class CModalScript : public CWnd {
 public:
  static constexpr MessageId kRunStep = WM_APP + 1;

  CModalScript() { create("", "", WS_POPUP, {0, 0, 1, 1}, nullptr, 0); }

  void then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    postMessage(kRunStep);
  }

  // A step for a loop that is yet to open (a pop-up menu's, a dialog's): it runs once the
  // condition holds, looked at every 10 ms.
  void when(std::function<bool()> ready, std::function<void()> step) {
    waiting_.push_back({std::move(ready), std::move(step)});
    setTimer(kWaitTimer, kWaitPeriodMs);
  }

  int stepsLeft() const { return static_cast<int>(steps_.size() + waiting_.size()); }

  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == WM_TIMER && wParam == kWaitTimer) {
      runWaitingStep();
      return 0;
    }
    if (message != kRunStep || steps_.empty()) return CWnd::defaultProc(message, wParam, lParam);
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return 0;
  }

 private:
  static constexpr uintptr_t kWaitTimer = 1;
  static constexpr uint32_t kWaitPeriodMs = 10;

  struct WaitingStep {
    std::function<bool()> ready;
    std::function<void()> step;
  };

  void runWaitingStep() {
    if (waiting_.empty() || !waiting_.front().ready()) return;
    std::function<void()> step = std::move(waiting_.front().step);
    waiting_.pop_front();
    if (waiting_.empty()) killTimer(kWaitTimer);
    step();
  }

  std::deque<std::function<void()>> steps_;
  std::deque<WaitingStep> waiting_;
};

}  // namespace pocketeye::testing
