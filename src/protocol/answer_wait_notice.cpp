#include "protocol/answer_wait_notice.h"

#include "base/mutex_lock.h"
#include "base/thread_name.h"

namespace pocketeye {

namespace {

thread_local CAnswerWaitNotice* tNotice = nullptr;

}  // namespace

CAnswerWaitNotice::AnswerWait::AnswerWait(const std::string& host, uint16_t port,
                                          std::string_view method)
    : notice_(tNotice) {
  if (notice_ != nullptr) notice_->begin(host + ":" + std::to_string(port), method);
}

CAnswerWaitNotice::AnswerWait::~AnswerWait() {
  if (notice_ != nullptr) notice_->end();
}

CAnswerWaitNotice::CAnswerWaitNotice(std::chrono::milliseconds delay, Tell tell)
    : delay_(delay), tell_(std::move(tell)), previous_(tNotice), thread_([this] { run(); }) {
  tNotice = this;
}

CAnswerWaitNotice::~CAnswerWaitNotice() {
  tNotice = previous_;
  {
    MutexLock lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CAnswerWaitNotice::begin(const std::string& recorder, std::string_view method) {
  {
    MutexLock lock(mutex_);
    wait_ =
        Wait{++waits_, recorder, std::string(method), std::chrono::steady_clock::now() + delay_};
  }
  changed_.notify_all();
}

void CAnswerWaitNotice::end() {
  {
    MutexLock lock(mutex_);
    wait_.reset();
  }
  changed_.notify_all();
}

void CAnswerWaitNotice::run() {
  nameThisThread("answer wait");
  while (const std::optional<Wait> overdue = nextOverdueWait()) {
    tell_(overdue->recorder, overdue->method);
  }
}

std::optional<CAnswerWaitNotice::Wait> CAnswerWaitNotice::nextOverdueWait() {
  MutexLock lock(mutex_);
  while (!ending_) {
    if (!wait_) {
      changed_.wait(lock.native());
      continue;
    }
    const uint64_t number = wait_->number;
    const std::chrono::steady_clock::time_point due = wait_->due;
    const bool changed = changed_.wait_until(lock.native(), due, [this, number]() REQUIRES(mutex_) {
      return ending_ || !wait_ || wait_->number != number;
    });
    if (changed) continue;
    Wait overdue = std::move(*wait_);
    wait_.reset();  // told once
    return overdue;
  }
  return std::nullopt;
}

}  // namespace pocketeye
