#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "base/mutex.h"

namespace pocketeye {

// A message posted to a worker thread, as PostThreadMessage carries it.
struct ThreadMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The posted-message queue of one worker thread (PostThreadMessage and GetMessage). Any thread
// posts; only the owning thread gets, in the order the messages were posted. When the owner
// ends it closes the queue: later posts are refused, so a sender that passed something it
// allocated in lParam knows to free it itself.
class CThreadMessageQueue {
 public:
  static constexpr uint32_t kInfinite = 0xFFFFFFFF;
  // WM_QUIT: the owner's loop ends on it; the queue itself gives it no meaning.
  static constexpr uint32_t kQuitMessage = 0x0012;

  CThreadMessageQueue() = default;
  CThreadMessageQueue(const CThreadMessageQueue&) = delete;
  CThreadMessageQueue& operator=(const CThreadMessageQueue&) = delete;

  // Any thread. False once the queue is closed.
  bool post(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // Owning thread: waits up to timeoutMs (kInfinite: without limit) for the oldest message.
  // Nothing when the time ran out or the queue is closed and empty.
  std::optional<ThreadMessage> get(uint32_t timeoutMs = kInfinite);

  // Owning thread, when it ends: refuses every later post and hands back the messages still
  // queued, oldest first, so that whatever they carry can be released.
  std::vector<ThreadMessage> close();

  bool isClosed() const;

 private:
  mutable Mutex mutex_;
  std::condition_variable posted_;
  std::deque<ThreadMessage> messages_ GUARDED_BY(mutex_);
  bool closed_ GUARDED_BY(mutex_) = false;
};

}  // namespace pocketeye
