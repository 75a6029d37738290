#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace pocketeye {

class CWnd;

// Opens channels whose media connection broke, or whose open failed, again: the main screen's
// reconnect policy, which the video wall command shares. A lost channel is marked; the first mark
// starts the reopen timer on the host window; every period each marked channel is asked to open
// again, and a period that finds no mark stops the timer, one period after the last reopening. A
// channel the connect worker refused (its queue was full) is asked again as soon as the queue has
// room, within the same round, rather than a whole period later.
//
// For the user-interface thread: the host's timers drive it and the lost notices are posted
// to the host.
class CChannelSupervisor {
 public:
  static constexpr uintptr_t kReopenTimer = 6;
  static constexpr uintptr_t kRetryTimer = 0x5A7;
  static constexpr uint32_t kReopenPeriodMs = 15000;
  // How soon a refused channel is tried again: often against the connect worker's 500 ms.
  static constexpr uint32_t kRetryPeriodMs = 100;

  // Asks for the channel to be opened again without waiting for it; false when the request
  // could not be queued.
  using Reopen = std::function<bool(int32_t channel)>;

  CChannelSupervisor(CWnd& host, Reopen reopen, uint32_t periodMs = kReopenPeriodMs);
  ~CChannelSupervisor();
  CChannelSupervisor(const CChannelSupervisor&) = delete;
  CChannelSupervisor& operator=(const CChannelSupervisor&) = delete;

  // WM_CHANNEL_LOST: repeated on every frame tick while the channel stays broken.
  void channelLost(int32_t channel);
  // The host's WM_TIMER; true when it was one of the supervisor's timers.
  bool onTimer(uintptr_t id);
  // Forgets every lost channel and stops both timers.
  void clear();

  bool reopenTimerRunning() const { return reopenTimerRunning_; }
  bool isLost(int32_t channel) const;
  // Refused channels still waiting for room in the queue, oldest first.
  const std::vector<int32_t>& waiting() const { return waiting_; }

 private:
  void reopenRound();
  void retryWaiting();
  void wait(int32_t channel);
  void stopReopenTimer();
  void stopRetryTimer();

  CWnd& host_;
  const Reopen reopen_;
  const uint32_t periodMs_;
  std::set<int32_t> lost_;
  std::vector<int32_t> waiting_;
  bool reopenTimerRunning_ = false;
  bool retryTimerRunning_ = false;
};

}  // namespace pocketeye
