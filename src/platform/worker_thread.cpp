#include "platform/worker_thread.h"

#include <chrono>
#include <utility>

namespace pocketeye {

CWorkerThread::CWorkerThread() = default;

CWorkerThread::~CWorkerThread() {
  stopThread(kStopTimeoutMs);
}

bool CWorkerThread::start() {
  std::lock_guard startGuard(startLock_);
  std::lock_guard lock(mailboxMutex_);
  if (current_) return false;
  auto run = std::make_shared<ThreadRun>();
  run->thread = std::thread([this, run] { threadMain(run); });
  current_ = std::move(run);
  return true;
}

void CWorkerThread::threadMain(const std::shared_ptr<ThreadRun>& self) {
  run();
  std::lock_guard lock(mailboxMutex_);
  self->ended = true;
  mailboxChanged_.notify_all();
}

int32_t CWorkerThread::sendCommand(int32_t command) {
  std::lock_guard startGuard(startLock_);
  std::unique_lock lock(mailboxMutex_);
  const std::shared_ptr<ThreadRun> run = current_;
  if (!run || run->ended) return kFail;
  command_ = command;
  commandPending_ = true;
  replyReady_ = false;
  mailboxChanged_.notify_all();
  mailboxChanged_.wait(lock, [&] { return replyReady_ || run->ended; });
  commandPending_ = false;
  return replyReady_ ? reply_ : kFail;
}

bool CWorkerThread::stopThread(uint32_t timeoutMs) {
  std::shared_ptr<ThreadRun> run;
  {
    std::unique_lock lock(mailboxMutex_);
    run = std::exchange(current_, nullptr);
    if (!run) return false;
    if (!mailboxChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return run->ended; })) {
      run->thread.detach();
      return true;
    }
  }
  run->thread.join();
  return true;
}

bool CWorkerThread::isRunning() const {
  std::lock_guard lock(mailboxMutex_);
  return current_ && !current_->ended;
}

int32_t CWorkerThread::waitCommand() {
  std::unique_lock lock(mailboxMutex_);
  mailboxChanged_.wait(lock, [this] { return commandPending_; });
  return command_;
}

bool CWorkerThread::peekCommand(int32_t* command) {
  // No timed wait: even one that has already expired costs a trip through the scheduler.
  std::lock_guard lock(mailboxMutex_);
  if (!commandPending_) return false;
  if (command != nullptr) *command = command_;
  return true;
}

bool CWorkerThread::waitCommandFor(uint32_t timeoutMs, int32_t* command) {
  return waitCommandUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs),
                          command);
}

bool CWorkerThread::waitCommandUntil(std::chrono::steady_clock::time_point due, int32_t* command) {
  std::unique_lock lock(mailboxMutex_);
  if (!mailboxChanged_.wait_until(lock, due, [this] { return commandPending_; })) return false;
  if (command != nullptr) *command = command_;
  return true;
}

void CWorkerThread::replyCommand(int32_t reply) {
  std::lock_guard lock(mailboxMutex_);
  reply_ = reply;
  replyReady_ = true;
  commandPending_ = false;
  mailboxChanged_.notify_all();
}

}  // namespace pocketeye
