#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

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
  // A thread that outlives the time-out is let go, not killed.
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
  // One start of the thread. It is shared with the thread so that a thread let go by
  // stopThread still has somewhere to record its end.
  struct ThreadRun {
    std::thread thread;
    bool ended = false;  // guarded by CWorkerThread::mailboxMutex_
  };

  void threadMain(const std::shared_ptr<ThreadRun>& self);

  std::mutex startLock_;  // serialises start and sendCommand: one command in flight

  mutable std::mutex mailboxMutex_;
  std::condition_variable mailboxChanged_;
  // All guarded by mailboxMutex_.
  std::shared_ptr<ThreadRun> current_;
  bool commandPending_ = false;
  int32_t command_ = 0;
  bool replyReady_ = false;
  int32_t reply_ = 0;
};

}  // namespace pocketeye
