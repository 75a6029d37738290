#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "platform/window.h"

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

  int stepsLeft() const { return static_cast<int>(steps_.size()); }

  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message != kRunStep || steps_.empty()) return CWnd::defaultProc(message, wParam, lParam);
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return 0;
  }

 private:
  std::deque<std::function<void()>> steps_;
};

}  // namespace pocketeye::testing
