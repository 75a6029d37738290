#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <thread>

#include "base/mutex.h"

namespace pocketeye {

// Base of every object that owns a thread: one thread running run(), a one-slot command
// mailbox with a synchronous reply, and a stop with a time-out.
//
// A derived class stops its thread in its own destructor (sendCommand with its stop value,
// then stopThread) before it releases anything the thread uses.
class CWorkerThread {
 public:
  static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);  // E_FAIL
  static constexpr uint32_t kStopTimeoutMs = 10000;

  CWorkerThread();
  virtual ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // True when this call created the thread; false when one already exists.
  bool start();

  // Posts a command and waits for the thread's answer. kFail at once when no thread is running,
  // and kFail when the thread ends without answering. Never call it from the worker's own thread.
  int32_t sendCommand(int32_t command);

  // Takes the thread and waits up to timeoutMs for it to end; true when there was a thread.
  // A thread that outlives the time-out is let go, not killed; once it has answered its stop it
  // touches nothing of the worker, which may then be destroyed.
  bool stopThread(uint32_t timeoutMs);

  bool isRunning() const;

 protected:
  virtual uint32_t run() = 0;

  // Only the worker's own thread calls these.
  int32_t waitCommand();
  bool peekCommand(int32_t* command = nullptr);
  // Waits up to timeoutMs for a command instead of sleeping between polls.
  bool waitCommandFor(uint32_t timeoutMs, int32_t* command = nullptr);
  bool waitCommandUntil(std::chrono::steady_clock::time_point due, int32_t* command = nullptr);
  void replyCommand(int32_t reply);

 private:
  // One start of the thread.
  struct ThreadRun {
    std::thread thread;
    // Written under the mailbox's mutex, so that a wait on its condition never misses it; an
    // atomic because a run cannot name that mutex, and a let-go run outlives its worker.
    std::atomic<bool> ended{false};
  };

  // The state the thread touches after run() returns. The thread holds it as well, so that a
  // thread let go by a stop that timed out records its end here even when the worker is gone.
  struct Mailbox {
    Mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<ThreadRun> current GUARDED_BY(mutex);
    bool commandPending GUARDED_BY(mutex) = false;
    int32_t command GUARDED_BY(mutex) = 0;
    bool replyReady GUARDED_BY(mutex) = false;
    int32_t reply GUARDED_BY(mutex) = 0;
  };

  // Touches the worker only until run() returns.
  static void threadMain(CWorkerThread& worker, const std::shared_ptr<Mailbox>& mailbox,
                         const std::shared_ptr<ThreadRun>& self);

  Mutex startLock_;  // serialises start and sendCommand: one command in flight
  const std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
};

}  // namespace pocketeye
