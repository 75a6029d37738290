#pragma once

#include <signal.h>

namespace pocketeye {

// Turns Ctrl+C and SIGTERM into a request the command sees between two steps, so that it can
// log out cleanly. Make it before any thread starts: the threads inherit the blocked signals.
class SignalStop {
 public:
  SignalStop();
  ~SignalStop();
  SignalStop(const SignalStop&) = delete;
  SignalStop& operator=(const SignalStop&) = delete;

  bool requested();
  // Readable while a stop signal is pending, until requested() takes it: for CCancelScope.
  int handle() const { return descriptor_; }

 private:
  sigset_t previousMask_{};
  int descriptor_ = -1;
  bool requested_ = false;
};

}  // namespace pocketeye
