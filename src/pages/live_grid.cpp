#include "pages/live_grid.h"

#include <algorithm>
#include <utility>

#include "media/channel_engine.h"
#include "protocol/session_controller.h"
#include "windowing/window.h"

namespace pocketeye {

CLiveGrid::CLiveGrid(CWnd& host, CSessionController& session, CChannelEngine& engine)
    : host_(host), session_(session), engine_(engine) {}

CLiveGrid::~CLiveGrid() {
  stopRetryTimer();
}

void CLiveGrid::follow(const std::vector<int32_t>& shown) {
  std::set<int32_t> next;
  for (const int32_t channel : shown) {
    if (isChannel(channel)) next.insert(channel);
  }
  for (const int32_t channel : shown_) {
    if (!next.contains(channel)) close(channel);
  }
  const std::set<int32_t> before = std::exchange(shown_, next);
  // In the order of the cells, so that the first cells come live first.
  for (const int32_t channel : shown) {
    if (isChannel(channel) && !before.contains(channel)) open(channel);
  }
}

// The played channel's open goes first, while the queue has room for it: the live view's own
// request could find the queue full of the closes that follow.
void CLiveGrid::handOver(int32_t channel) {
  if (isChannel(channel) && !isQueued(channel)) {
    std::erase(waiting_, channel);
    queueOpen(channel);
  }
  const std::set<int32_t> queued = queued_;
  for (const int32_t each : queued) {
    if (each != channel) close(each);
  }
  shown_.clear();
  queued_.clear();
  waiting_.clear();
  stopRetryTimer();
}

void CLiveGrid::reopen(int32_t channel) {
  if (!isShown(channel) || std::ranges::find(waiting_, channel) != waiting_.end()) return;
  queued_.erase(channel);
  open(channel);
}

bool CLiveGrid::onTimer(uintptr_t id) {
  if (id != kRetryTimer) return false;
  retryWaiting();
  return true;
}

bool CLiveGrid::isShown(int32_t channel) const {
  return shown_.contains(channel);
}

bool CLiveGrid::isQueued(int32_t channel) const {
  return queued_.contains(channel);
}

// Behind one that already waits, a channel waits too: the cells come live in their order.
void CLiveGrid::open(int32_t channel) {
  if (isQueued(channel) || std::ranges::find(waiting_, channel) != waiting_.end()) return;
  if (waiting_.empty() && queueOpenInShare(channel)) return;
  waiting_.push_back(channel);
  if (!retryTimerRunning_) retryTimerRunning_ = host_.setTimer(kRetryTimer, kRetryPeriodMs);
}

bool CLiveGrid::queueOpenInShare(int32_t channel) {
  return engine_.queuedRequests() < kQueueShare && queueOpen(channel);
}

// The camera's URL is made for the grid's profile first: the live view may have played it with
// another one.
bool CLiveGrid::queueOpen(int32_t channel) {
  const auto index = static_cast<std::size_t>(channel);
  if (index >= session_.cameraCount()) return true;
  CCamera& camera = *session_.camera(index);
  camera.selectProfile(kProfile, 0);
  if (!engine_.queueOpenChannel(session_.sessionNumber(), channel, camera.streamUrl(),
                                session_.port(), false, true)) {
    return false;
  }
  queued_.insert(channel);
  return true;
}

void CLiveGrid::close(int32_t channel) {
  std::erase(waiting_, channel);
  if (!isQueued(channel)) return;
  queued_.erase(channel);
  engine_.queueCloseChannel(channel);
}

void CLiveGrid::retryWaiting() {
  while (!waiting_.empty() && queueOpenInShare(waiting_.front()))
    waiting_.pop_front();
  if (waiting_.empty()) stopRetryTimer();
}

void CLiveGrid::stopRetryTimer() {
  if (retryTimerRunning_) host_.killTimer(kRetryTimer);
  retryTimerRunning_ = false;
}

}  // namespace pocketeye
