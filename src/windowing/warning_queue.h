#pragma once

#include <deque>
#include <optional>
#include <string>

#include "base/mutex.h"

namespace pocketeye {

// Warnings other threads leave for the user-interface thread to show, oldest first.
class CWarningQueue {
 public:
  struct Warning {
    std::string text;
    std::string caption;
  };

  // Any thread.
  void push(Warning warning);
  // The oldest warning not yet taken.
  std::optional<Warning> take();

 private:
  Mutex mutex_;
  std::deque<Warning> warnings_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
