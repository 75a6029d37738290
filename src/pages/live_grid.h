#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "media/channel_number.h"

namespace pocketeye {

class CChannelEngine;
class CSessionController;
class CWnd;

// Plays the cameras that the camera list's page of cells shows, live with the profile
// "Minimum": each change of page or grid closes the channels that left the cells and opens those
// that came. It opens without waiting and keeps at most kQueueShare requests in the connect
// worker's queue, which takes one open every 500 ms anyway: the rest wait here, in order, and go
// on every kRetryPeriodMs on the host window's timer, so that the queue keeps room for the live
// view and the reconnect. Play hands the played channel to the live view open, or with its open
// queued, and closes the others.
//
// For the user-interface thread.
class CLiveGrid {
 public:
  static constexpr const char* kProfile = "Minimum";
  static constexpr uintptr_t kRetryTimer = 0x5A8;
  static constexpr uint32_t kRetryPeriodMs = 100;
  static constexpr std::size_t kQueueShare = 2;

  CLiveGrid(CWnd& host, CSessionController& session, CChannelEngine& engine);
  ~CLiveGrid();
  CLiveGrid(const CLiveGrid&) = delete;
  CLiveGrid& operator=(const CLiveGrid&) = delete;

  // The channels the cells show now (cameras of the session only).
  void follow(const std::vector<int32_t>& shown);
  // Closes every channel but the one handed over, which is forgotten open (or opening).
  void handOver(int32_t channel);
  // A lost channel that a cell still shows is opened again (the engine replaces its broken
  // session); any other is left closed.
  void reopen(int32_t channel);
  // The host's WM_TIMER; true when it was the grid's.
  bool onTimer(uintptr_t id);

  bool isShown(int32_t channel) const;
  // Opens the connect worker took and not yet closed.
  bool isQueued(int32_t channel) const;
  const std::deque<int32_t>& waiting() const { return waiting_; }

 private:
  static bool isChannel(int32_t channel) { return isChannelNumber(channel); }
  void open(int32_t channel);
  // Within the grid's share of the queue.
  bool queueOpenInShare(int32_t channel);
  bool queueOpen(int32_t channel);
  void close(int32_t channel);
  void retryWaiting();
  void stopRetryTimer();

  CWnd& host_;
  CSessionController& session_;
  CChannelEngine& engine_;
  std::set<int32_t> shown_;
  std::set<int32_t> queued_;
  std::deque<int32_t> waiting_;
  bool retryTimerRunning_ = false;
};

}  // namespace pocketeye
