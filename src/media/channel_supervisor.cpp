#include "media/channel_supervisor.h"

#include <algorithm>
#include <utility>

#include "media/channel_number.h"
#include "windowing/window.h"

namespace pocketeye {

CChannelSupervisor::CChannelSupervisor(CWnd& host, Reopen reopen, uint32_t periodMs)
    : host_(host), reopen_(std::move(reopen)), periodMs_(periodMs) {}

CChannelSupervisor::~CChannelSupervisor() {
  clear();
}

void CChannelSupervisor::channelLost(int32_t channel) {
  if (!isChannelNumber(channel)) return;
  lost_.insert(channel);
  if (!reopenTimerRunning_) reopenTimerRunning_ = host_.setTimer(kReopenTimer, periodMs_);
}

bool CChannelSupervisor::onTimer(uintptr_t id) {
  if (id == kReopenTimer) {
    reopenRound();
    return true;
  }
  if (id == kRetryTimer) {
    retryWaiting();
    return true;
  }
  return false;
}

void CChannelSupervisor::clear() {
  lost_.clear();
  waiting_.clear();
  stopReopenTimer();
  stopRetryTimer();
}

bool CChannelSupervisor::isLost(int32_t channel) const {
  return lost_.contains(channel);
}

void CChannelSupervisor::reopenRound() {
  const std::set<int32_t> lost = std::exchange(lost_, {});
  const bool reopened = !lost.empty();
  for (const int32_t channel : lost) {
    // One already waiting for room keeps its place in the line.
    if (std::ranges::find(waiting_, channel) != waiting_.end()) continue;
    if (!waiting_.empty() || !reopen_(channel)) wait(channel);
  }
  if (!reopened) stopReopenTimer();
}

// In the order they were refused; the first that is refused again waits for the next try.
void CChannelSupervisor::retryWaiting() {
  while (!waiting_.empty() && reopen_(waiting_.front()))
    waiting_.erase(waiting_.begin());
  if (waiting_.empty()) stopRetryTimer();
}

void CChannelSupervisor::wait(int32_t channel) {
  waiting_.push_back(channel);
  if (!retryTimerRunning_) retryTimerRunning_ = host_.setTimer(kRetryTimer, kRetryPeriodMs);
}

void CChannelSupervisor::stopReopenTimer() {
  if (reopenTimerRunning_) host_.killTimer(kReopenTimer);
  reopenTimerRunning_ = false;
}

void CChannelSupervisor::stopRetryTimer() {
  if (retryTimerRunning_) host_.killTimer(kRetryTimer);
  retryTimerRunning_ = false;
}

}  // namespace pocketeye
