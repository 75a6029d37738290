#include "protocol/snapshot_fetcher.h"

#include <exception>
#include <utility>

#include "base/log.h"
#include "base/mutex_lock.h"
#include "base/thread_name.h"
#include "base/worker_thread.h"
#include "net/cancel_scope.h"
#include "protocol/camera.h"
#include "protocol/control_requests.h"
#include "windowing/message_queue.h"

namespace pocketeye {

namespace {

constexpr std::string_view kLogTag = "protocol";

}  // namespace

// One of the threads: takes a task after another until the fetcher stops.
class CSnapshotFetcher::Worker : public CWorkerThread {
 public:
  explicit Worker(CSnapshotFetcher& owner) : owner_(owner) {}
  // The owner has told its threads to stop before it lets them go.
  ~Worker() override { stopThread(kStopTimeoutMs); }

 protected:
  uint32_t run() override {
    nameThisThread("snapshots");
    while (const std::optional<Task> task = owner_.nextTask())
      owner_.run(*task);
    return 0;
  }

 private:
  CSnapshotFetcher& owner_;
};

CSnapshotFetcher::CSnapshotFetcher(CControlClient& client) : client_(client) {}

CSnapshotFetcher::~CSnapshotFetcher() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    endTasksUnderWay(lock);
  }
  changed_.notify_all();
  workers_.clear();
}

void CSnapshotFetcher::fetch(std::vector<Job> jobs, uint32_t sessionNumber) {
  {
    MutexLock lock(mutex_);
    if (!startWorkers()) return;
    jobs_.assign(jobs.begin(), jobs.end());
    sessionNumber_ = sessionNumber;
  }
  changed_.notify_all();
}

void CSnapshotFetcher::cancel() {
  MutexLock lock(mutex_);
  ++generation_;
  jobs_.clear();
  fetched_.clear();
  endTasksUnderWay(lock);
}

void CSnapshotFetcher::setNotifyWindow(WindowHandle window) {
  bool waiting = false;
  {
    MutexLock lock(mutex_);
    window_ = window;
    waiting = !fetched_.empty();
  }
  if (window && waiting) PostMessage(window, UM_SNAPSHOTS_FETCHED, 0, 0);
}

std::vector<CSnapshotFetcher::Fetched> CSnapshotFetcher::takeFetched() {
  MutexLock lock(mutex_);
  return std::exchange(fetched_, {});
}

// A fetch without threads would be no fetch: a shortage of them is said, and the cameras keep
// their status pictures.
bool CSnapshotFetcher::startWorkers() {
  try {
    if (!cancelled_) cancelled_ = std::make_shared<WakeSignal>();
    while (workers_.size() < kParallelFetches) {
      auto worker = std::make_unique<Worker>(*this);
      worker->start();
      workers_.push_back(std::move(worker));
    }
  } catch (const std::exception& error) {
    logWarning(kLogTag, "snapshots are fetched by ", workers_.size(), " threads: ", error.what());
  }
  return cancelled_ && !workers_.empty();
}

std::optional<CSnapshotFetcher::Task> CSnapshotFetcher::nextTask() {
  MutexLock lock(mutex_);
  changed_.wait(lock.native(), [this]() REQUIRES(mutex_) { return stopping_ || !jobs_.empty(); });
  if (stopping_) return std::nullopt;
  Task task{jobs_.front(), generation_, sessionNumber_, cancelled_};
  jobs_.pop_front();
  ++underWay_;
  return task;
}

void CSnapshotFetcher::run(const Task& task) {
  // A cancel ends every wait of the request at once.
  const CCancelScope cancel(task.cancelled->handle());
  Outcome<std::vector<uint8_t>> jpeg =
      getSnapshot(client_, task.job.cameraId, CCamera::kSnapshotResolution, task.sessionNumber);
  finish(task, jpeg ? std::move(*jpeg) : std::vector<uint8_t>());
}

// The first result that waits tells the window; the taker takes all that wait.
void CSnapshotFetcher::finish(const Task& task, std::vector<uint8_t> jpeg) {
  WindowHandle tell;
  {
    MutexLock lock(mutex_);
    --underWay_;
    if (task.generation == generation_) {
      if (fetched_.empty()) tell = window_;
      fetched_.push_back({task.job.index, task.job.cameraId, std::move(jpeg)});
    }
  }
  changed_.notify_all();
  if (tell) PostMessage(tell, UM_SNAPSHOTS_FETCHED, 0, 0);
}

void CSnapshotFetcher::endTasksUnderWay(MutexLock<Mutex>& lock) {
  if (cancelled_) cancelled_->signal();
  cancelled_.reset();
  changed_.wait(lock.native(), [this]() REQUIRES(mutex_) { return underWay_ == 0; });
}

}  // namespace pocketeye
