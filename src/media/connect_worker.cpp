#include "media/connect_worker.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"

#include <algorithm>
#include <utility>

namespace pocketeye {

CConnectWorker::CConnectWorker(OpenHandler open, CloseHandler close)
    : open_(std::move(open)), close_(std::move(close)) {}

CConnectWorker::~CConnectWorker() {
  shutDown();
}

void CConnectWorker::shutDown() {
  sendCommand(kStopCommand);
  stopThread(kStopTimeoutMs);
  completeQueued();
}

bool CConnectWorker::queue(ConnectRequest request) {
  MutexLock lock(queueMutex_);
  if (request.open) {
    if (queue_.size() >= kMaxQueued) {
      complete(request, kOpenSkipped);
      return false;
    }
  } else if (cancelQueuedFor(request.channel) && !request.noWait) {
    request.valid = false;
  }
  queue_.push_back(std::move(request));
  return true;
}

std::size_t CConnectWorker::queuedCount() {
  MutexLock lock(queueMutex_);
  return queue_.size();
}

uint32_t CConnectWorker::run() {
  nameThisThread("connect");
  while (true) {
    const bool askedForStream = handleOldest();
    // The pause after an open, or while the queue is empty; a stop ends it at once.
    const bool more = queuedCount() > 0;
    if (waitCommandFor(askedForStream || !more ? kRequestSpacingMs : 0)) break;
  }
  replyCommand(0);
  return 0;
}

bool CConnectWorker::handleOldest() {
  MutexLock lock(queueMutex_);
  if (queue_.empty()) return false;
  const ConnectRequest request = std::move(queue_.front());
  queue_.pop_front();
  complete(request, execute(request));
  return request.valid && request.open;
}

int32_t CConnectWorker::execute(const ConnectRequest& request) const {
  if (!request.valid) return request.open ? kOpenSkipped : kCloseSkipped;
  return request.open ? open_(request) : close_(request);
}

bool CConnectWorker::cancelQueuedFor(int32_t channel) {
  bool cancelledOpen = false;
  bool cancelledClose = false;
  for (ConnectRequest& queued : queue_) {
    if (queued.channel != channel || !queued.valid) continue;
    queued.valid = false;
    (queued.open ? cancelledOpen : cancelledClose) = true;
  }
  // A close already pending asked for the channel to end; the new one still has to do it.
  return cancelledOpen && !cancelledClose;
}

void CConnectWorker::completeQueued() {
  MutexLock lock(queueMutex_);
  for (const ConnectRequest& request : queue_)
    complete(request, request.open ? kOpenSkipped : kCloseSkipped);
  queue_.clear();
}

void CConnectWorker::complete(const ConnectRequest& request, int32_t result) {
  if (request.result != nullptr) *request.result = result;
  if (request.done != nullptr) request.done->set();
}

}  // namespace pocketeye
