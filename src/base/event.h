#pragma once

#include <condition_variable>
#include <cstdint>

#include "base/mutex.h"

namespace pocketeye {

// A Win32-style event: manual reset stays signalled until reset, auto reset releases one waiter
// and clears itself.
class Event {
 public:
  enum class Reset { kManual, kAuto };

  explicit Event(Reset reset, bool signalled = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // Waits until signalled; kInfinite waits without limit. True when the event was signalled.
  bool wait(uint32_t timeoutMs);
  bool isSet();

  static constexpr uint32_t kInfinite = 0xFFFFFFFF;

 private:
  const Reset reset_;
  Mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
