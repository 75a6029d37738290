#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <string>
#include <thread>

#include "base/mutex.h"

namespace pocketeye {

// A thread of its own that runs the tasks posted to it, one at a time in the order they came,
// so that work which waits (a request to the recorder) leaves the poster free. A task that has
// an answer for its poster gives it the poster's way (a posted window message, a promise).
class CTaskThread {
 public:
  using Task = std::function<void()>;

  // Starts the thread under the name, as ps shows it.
  explicit CTaskThread(std::string name);
  // Stops.
  ~CTaskThread();
  CTaskThread(const CTaskThread&) = delete;
  CTaskThread& operator=(const CTaskThread&) = delete;

  // Any thread. False once stopping: the task is then dropped without running.
  bool post(Task task);
  // Drops the tasks still waiting, lets the one under way finish and waits for the thread.
  // Whoever made the running task wait on something ends that wait first.
  void stop();

 private:
  void run();

  mutable Mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> tasks_ GUARDED_BY(mutex_);
  bool stopping_ GUARDED_BY(mutex_) = false;
  const std::string name_;
  std::thread thread_;  // made last, so that it finds the rest made
};

}  // namespace pocketeye
