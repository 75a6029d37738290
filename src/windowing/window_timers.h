#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "windowing/window_handle.h"

namespace pocketeye {

// The windows' timers (SetTimer): when each is due and which one fires next. Used on the
// user-interface thread only.
class CWindowTimers {
 public:
  using Clock = std::chrono::steady_clock;

  struct Due {
    WindowHandle window;
    uintptr_t id = 0;
  };

  // Starts or restarts the window's timer id; a period under the platform's minimum is raised.
  void set(WindowHandle window, uintptr_t id, uint32_t periodMs);
  bool kill(WindowHandle window, uintptr_t id);
  // Every timer of a window that is gone.
  void forget(WindowHandle window);
  // How long the loop may wait, at most timeoutMs, before the next timer is due.
  uint32_t waitLimit(uint32_t timeoutMs) const;
  // The timer most overdue, now rescheduled; a timer that fell behind fires once and then
  // keeps its period from now, as the platform's timers never queue up.
  std::optional<Due> takeDue();

 private:
  struct Timer {
    uint32_t periodMs = 0;
    Clock::time_point due;
  };
  using Key = std::pair<uint64_t, uintptr_t>;

  std::map<Key, Timer> timers_;
};

}  // namespace pocketeye
