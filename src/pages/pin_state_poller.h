#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "base/worker_thread.h"
#include "net/wake_signal.h"

namespace pocketeye {

class CSessionController;

// Asks the recorder for the pin states of every I/O device, one pass every few seconds while
// polling is on, rebuilds the session's pin lists after each pass and then tells its owner, from
// its own thread. A command is answered between two devices of a pass or at once while the
// poller rests between passes; answering one does not move the next pass. The stop also ends
// a request under way.
class CPinStatePoller final : public CWorkerThread {
 public:
  static constexpr int32_t kStopCommand = 0;
  static constexpr int32_t kPollingOn = 1;
  static constexpr int32_t kPollingOff = 2;
  // What the callback is told after each pass.
  static constexpr int32_t kPassDone = 1;
  // From the end of one pass to the start of the next.
  static constexpr uint32_t kRestMs = 3000;

  using Callback = std::function<void(int32_t code)>;

  // Polling is off until kPollingOn; the first pass after it starts at once, later ones keep
  // the rest between passes.
  CPinStatePoller(CSessionController& session, Callback callback, uint32_t restMs = kRestMs);
  ~CPinStatePoller() override;

 protected:
  uint32_t run() override;

 private:
  enum class PassEnd { kCompleted, kPollingOff, kStop };

  // A command other than the stop: answered, polling switched as it says.
  void obey(int32_t command);
  PassEnd pollEveryDevice();
  PassEnd queryDevices();

  CSessionController& session_;  // its I/O state keeps its own lock
  const Callback callback_;
  const std::chrono::milliseconds rest_;
  bool polling_ = false;  // the poller's thread only
  // Signalled by the stop: a request the poller's thread waits on ends at once.
  WakeSignal stopping_;
};

}  // namespace pocketeye
