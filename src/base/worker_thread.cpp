#include "base/worker_thread.h"

#include <chrono>
#include <utility>

#include "base/mutex_lock.h"

namespace pocketeye {

CWorkerThread::CWorkerThread() = default;

CWorkerThread::~CWorkerThread() {
  stopThread(kStopTimeoutMs);
}

bool CWorkerThread::start() {
  MutexLock startGuard(startLock_);
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  if (mailbox.current) return false;
  auto run = std::make_shared<ThreadRun>();
  run->thread = std::thread([this, shared = mailbox_, run] { threadMain(*this, shared, run); });
  mailbox.current = std::move(run);
  return true;
}

void CWorkerThread::threadMain(CWorkerThread& worker, const std::shared_ptr<Mailbox>& mailbox,
                               const std::shared_ptr<ThreadRun>& self) {
  worker.run();
  MutexLock lock(mailbox->mutex);
  self->ended = true;
  mailbox->changed.notify_all();
}

int32_t CWorkerThread::sendCommand(int32_t command) {
  MutexLock startGuard(startLock_);
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  const std::shared_ptr<ThreadRun> run = mailbox.current;
  if (!run || run->ended) return kFail;
  mailbox.command = command;
  mailbox.commandPending = true;
  mailbox.replyReady = false;
  mailbox.changed.notify_all();
  mailbox.changed.wait(lock.native(),
                       [&]() REQUIRES(mailbox.mutex) { return mailbox.replyReady || run->ended; });
  mailbox.commandPending = false;
  return mailbox.replyReady ? mailbox.reply : kFail;
}

bool CWorkerThread::stopThread(uint32_t timeoutMs) {
  Mailbox& mailbox = *mailbox_;
  std::shared_ptr<ThreadRun> run;
  {
    MutexLock lock(mailbox.mutex);
    run = std::exchange(mailbox.current, nullptr);
    if (!run) return false;
    if (!mailbox.changed.wait_for(lock.native(), std::chrono::milliseconds(timeoutMs),
                                  [&] { return run->ended.load(); })) {
      // The thread keeps the mailbox and its run alive until it has recorded its end.
      run->thread.detach();
      return true;
    }
  }
  run->thread.join();
  return true;
}

bool CWorkerThread::isRunning() const {
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  return mailbox.current && !mailbox.current->ended;
}

int32_t CWorkerThread::waitCommand() {
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  mailbox.changed.wait(lock.native(),
                       [&]() REQUIRES(mailbox.mutex) { return mailbox.commandPending; });
  return mailbox.command;
}

bool CWorkerThread::peekCommand(int32_t* command) {
  // No timed wait: even one that has already expired costs a trip through the scheduler.
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  if (!mailbox.commandPending) return false;
  if (command != nullptr) *command = mailbox.command;
  return true;
}

bool CWorkerThread::waitCommandFor(uint32_t timeoutMs, int32_t* command) {
  return waitCommandUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs),
                          command);
}

bool CWorkerThread::waitCommandUntil(std::chrono::steady_clock::time_point due, int32_t* command) {
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  if (!mailbox.changed.wait_until(
          lock.native(), due, [&]() REQUIRES(mailbox.mutex) { return mailbox.commandPending; })) {
    return false;
  }
  if (command != nullptr) *command = mailbox.command;
  return true;
}

void CWorkerThread::replyCommand(int32_t reply) {
  // The stopping caller may destroy the worker as soon as this unlocks: only the mailbox, which
  // the thread holds too, is touched meanwhile.
  Mailbox& mailbox = *mailbox_;
  MutexLock lock(mailbox.mutex);
  mailbox.reply = reply;
  mailbox.replyReady = true;
  mailbox.commandPending = false;
  mailbox.changed.notify_all();
}

}  // namespace pocketeye
