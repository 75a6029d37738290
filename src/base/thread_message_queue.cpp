/*
 * A mutex-guarded queue whose reader sleeps on posted_ until a message arrives, the time runs out
 * or the queue closes. close sets closed_ and empties messages_ under one lock, so each accepted
 * message is handed out exactly once, either by get or in the list close returns.
 */
#include "base/thread_message_queue.h"

#include <chrono>
#include <iterator>
#include <utility>

#include "base/mutex_lock.h"

namespace pocketeye {

bool CThreadMessageQueue::post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  MutexLock lock(mutex_);
  if (closed_) return false;
  messages_.push_back({message, wParam, lParam});
  posted_.notify_one();
  return true;
}

std::optional<ThreadMessage> CThreadMessageQueue::get(uint32_t timeoutMs) {
  MutexLock lock(mutex_);
  // Closing counts as ready too, so a get without limit cannot sleep on after close.
  const auto ready = [this]() REQUIRES(mutex_) { return !messages_.empty() || closed_; };
  if (timeoutMs == kInfinite) {
    posted_.wait(lock.native(), ready);
  } else if (!posted_.wait_for(lock.native(), std::chrono::milliseconds(timeoutMs), ready)) {
    return std::nullopt;
  }
  // Ready yet empty means closed.
  if (messages_.empty()) return std::nullopt;
  const ThreadMessage oldest = messages_.front();
  messages_.pop_front();
  return oldest;
}

std::vector<ThreadMessage> CThreadMessageQueue::close() {
  MutexLock lock(mutex_);
  closed_ = true;
  posted_.notify_all();
  std::vector<ThreadMessage> left(std::make_move_iterator(messages_.begin()),
                                  std::make_move_iterator(messages_.end()));
  messages_.clear();
  return left;
}

bool CThreadMessageQueue::isClosed() const {
  MutexLock lock(mutex_);
  return closed_;
}

}  // namespace pocketeye
