#pragma once

namespace pocketeye {

// A handle that a thread polls beside its socket, so that another thread can wake it: an
// eventfd that stays readable from signal until clear.
class WakeSignal {
 public:
  // Throws std::system_error when no handle is left.
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  void signal();
  void clear();
  int handle() const { return handle_; }

 private:
  int handle_;
};

}  // namespace pocketeye
