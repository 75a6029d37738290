#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "base/mutex.h"
#include "windowing/message_handler.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// The posted-message queue of the user-interface thread and the windows it serves. Any thread
// may post to a window (PostMessage); the thread that pumps the queue creates and destroys its
// windows and gets every message dispatched to the window's handler.
class CMessageQueue {
 public:
  // A full queue refuses posts, as the original platform's does at this count.
  static constexpr std::size_t kMaxPostedMessages = 10000;
  static constexpr uint32_t kInfinite = 0xFFFFFFFF;

  enum class PumpResult { kDispatched, kTimedOut, kQuit };

  CMessageQueue() = default;
  // Destroys the windows still open; posts to them fail from then on.
  ~CMessageQueue();
  CMessageQueue(const CMessageQueue&) = delete;
  CMessageQueue& operator=(const CMessageQueue&) = delete;

  // User-interface thread only. The handler must outlive the window.
  WindowHandle createWindow(MessageHandler& handler);
  // Messages still queued for the window are dropped. False for a window not of this queue.
  bool destroyWindow(WindowHandle window);

  // Waits up to timeoutMs for a posted message and dispatches it. A quit request is seen once no
  // posted message is waiting; it is consumed and its code stored in exitCode.
  PumpResult pumpMessage(uint32_t timeoutMs, int* exitCode = nullptr);
  // Dispatches until a quit request; returns its code.
  int run();

  // Any thread.
  void postQuit(int exitCode);
  // Called on the posting thread with every post and quit request, under the queue's lock (so
  // that it never outlives the queue, and must not use the queue): lets a loop that also waits
  // for other things (input) wake up.
  void setWakeHook(std::function<void()> hook);

 private:
  struct PostedMessage {
    WindowHandle window;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
  };

  friend bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

  bool enqueue(const PostedMessage& posted);
  void dispatch(const PostedMessage& posted);

  Mutex mutex_;
  std::condition_variable changed_;
  std::deque<PostedMessage> messages_ GUARDED_BY(mutex_);
  std::optional<int> quitCode_ GUARDED_BY(mutex_);
  std::function<void()> wakeHook_ GUARDED_BY(mutex_);
};

// Any thread: queues the message for the window. False when the window is unknown or destroyed,
// or its queue is full. Never waits for the user-interface thread.
bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace pocketeye
