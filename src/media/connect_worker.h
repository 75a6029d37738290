#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "base/mutex.h"
#include "base/worker_thread.h"
#include "media/connect_request.h"

namespace pocketeye {

// Opens and closes channels one request at a time on a thread of its own, at most one open
// every 500 ms plus its own run time, so that the recorder is never asked for many streams at
// once; a close asks the recorder for nothing and the next request follows it at once. The queue
// holds at most 8 requests for opening; a close is always taken, and cancels a pending open of
// the same channel together with itself, unless nobody waits for it (noWait): that close still
// runs, so the channel ends closed.
class CConnectWorker : public CWorkerThread {
 public:
  using OpenHandler = std::function<int32_t(const ConnectRequest& request)>;
  using CloseHandler = std::function<int32_t(const ConnectRequest& request)>;

  static constexpr std::size_t kMaxQueued = 8;
  static constexpr uint32_t kRequestSpacingMs = 500;
  static constexpr int32_t kStopCommand = 0;
  // The results of requests that were cancelled, refused or never run.
  static constexpr int32_t kOpenSkipped = 0;
  static constexpr int32_t kCloseSkipped = 1;

  CConnectWorker(OpenHandler open, CloseHandler close);
  // Shuts down.
  ~CConnectWorker() override;

  // Stops the thread, then completes every request still queued without running it (opens with
  // kOpenSkipped, closes with kCloseSkipped).
  void shutDown();

  // Queues the request. An open request that finds the queue full is completed at once with
  // kOpenSkipped, and false says so. Waits while the worker runs a request: the queue lock is
  // held meanwhile.
  bool queue(ConnectRequest request);

  std::size_t queuedCount();

 protected:
  uint32_t run() override;

 private:
  // Whether the request handled asked the recorder for a stream (a valid open).
  bool handleOldest();
  int32_t execute(const ConnectRequest& request) const;
  // Marks the channel's queued requests cancelled; true when the close that follows them has
  // nothing left to do (it only cancelled opens).
  bool cancelQueuedFor(int32_t channel) REQUIRES(queueMutex_);
  void completeQueued();
  static void complete(const ConnectRequest& request, int32_t result);

  const OpenHandler open_;
  const CloseHandler close_;
  // The queue lock, held while a request runs.
  Mutex queueMutex_;
  std::deque<ConnectRequest> queue_ GUARDED_BY(queueMutex_);
};

}  // namespace pocketeye
