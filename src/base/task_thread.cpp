/*
 * One worker thread drains a queue that other threads fill. post appends under mutex_ and signals
 * changed_; run takes the oldest task and calls it with the lock released. stop sets stopping_
 * under that lock, so a post is either refused or queued before the swap.
 */
#include "base/task_thread.h"

#include <utility>

#include "base/mutex_lock.h"
#include "base/thread_name.h"

namespace pocketeye {

CTaskThread::CTaskThread(std::string name) : name_(std::move(name)), thread_([this] { run(); }) {}

CTaskThread::~CTaskThread() {
  stop();
}

bool CTaskThread::post(Task task) {
  MutexLock lock(mutex_);
  if (stopping_) return false;
  tasks_.push_back(std::move(task));
  changed_.notify_one();
  return true;
}

void CTaskThread::stop() {
  std::deque<Task> dropped;
  {
    MutexLock lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
    changed_.notify_one();
  }
  // The dropped tasks go here, outside the lock: what they hold may post again.
  dropped.clear();
  // A task may itself call stop; a thread cannot join itself, so the join is left to a later call
  // from another thread.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void CTaskThread::run() {
  nameThisThread(name_);
  for (;;) {
    Task task;
    {
      MutexLock lock(mutex_);
      changed_.wait(lock.native(),
                    [this]() REQUIRES(mutex_) { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace pocketeye
