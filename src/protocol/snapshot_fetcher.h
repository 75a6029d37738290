#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "base/mutex.h"
#include "base/mutex_lock.h"
#include "net/wake_signal.h"
#include "windowing/program_messages.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CControlClient;

// Fetches the cameras' snapshots off the user-interface thread, kParallelFetches at a time,
// each on a connection of its own beside the client's other requests, and keeps each one for
// the user-interface thread, which it tells with UM_SNAPSHOTS_FETCHED: however slowly the
// recorder answers, the screen keeps painting and answering. The jobs and results are guarded
// by the fetcher's lock; the client keeps its own.
class CSnapshotFetcher {
 public:
  static constexpr std::size_t kParallelFetches = 4;

  struct Job {
    std::size_t index = 0;  // the camera's place in the camera list
    uint32_t cameraId = 0;
  };
  struct Fetched {
    std::size_t index = 0;
    uint32_t cameraId = 0;
    std::vector<uint8_t> jpeg;  // empty: the recorder gave none
  };

  // The client must outlive the fetcher.
  explicit CSnapshotFetcher(CControlClient& client);
  // Ends the fetches under way and stops the threads.
  ~CSnapshotFetcher();
  CSnapshotFetcher(const CSnapshotFetcher&) = delete;
  CSnapshotFetcher& operator=(const CSnapshotFetcher&) = delete;

  // Fetches these, in order, in place of those not yet begun; those under way end as they
  // would and are kept.
  void fetch(std::vector<Job> jobs, uint32_t sessionNumber);
  // Forgets every job and result, and ends the fetches under way; returns once none runs, so
  // that no request of an old connection is numbered after it.
  void cancel();
  // Any thread. A window set while results wait is told at once; none: nobody is told.
  void setNotifyWindow(WindowHandle window);
  // The snapshots fetched since the last call, in the order they came.
  std::vector<Fetched> takeFetched();

 private:
  class Worker;

  // A job as a thread takes it: of which cancel it is, and what ends it early.
  struct Task {
    Job job;
    uint64_t generation = 0;
    uint32_t sessionNumber = 0;
    std::shared_ptr<WakeSignal> cancelled;
  };

  bool startWorkers() REQUIRES(mutex_);
  // Waits for the next task; nothing once the fetcher stops.
  std::optional<Task> nextTask();
  void run(const Task& task);
  void finish(const Task& task, std::vector<uint8_t> jpeg);
  // Ends the fetches under way and waits until none runs.
  void endTasksUnderWay(MutexLock<Mutex>& lock) REQUIRES(mutex_);

  CControlClient& client_;

  Mutex mutex_;
  std::condition_variable changed_;  // a job came, a task ended, or the fetcher stops
  std::deque<Job> jobs_ GUARDED_BY(mutex_);
  uint32_t sessionNumber_ GUARDED_BY(mutex_) = 0;
  uint64_t generation_ GUARDED_BY(mutex_) = 0;  // counts cancels
  std::shared_ptr<WakeSignal> cancelled_ GUARDED_BY(mutex_);
  std::size_t underWay_ GUARDED_BY(mutex_) = 0;
  std::vector<Fetched> fetched_ GUARDED_BY(mutex_);
  WindowHandle window_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
  // Made at the first fetch; only the user-interface thread touches the list.
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace pocketeye
