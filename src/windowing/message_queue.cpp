#include "windowing/message_queue.h"

#include <chrono>
#include <unordered_map>

#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

struct WindowEntry {
  CMessageQueue* queue = nullptr;
  MessageHandler* handler = nullptr;
};

// Every window of the process, so that a handle alone finds its queue. Its lock is taken
// before a queue's own lock, never after.
struct WindowDirectory {
  Mutex mutex;
  uint64_t lastHandle GUARDED_BY(mutex) = 0;
  std::unordered_map<uint64_t, WindowEntry> windows GUARDED_BY(mutex);
};

WindowDirectory& directory() {
  static WindowDirectory windows;
  return windows;
}

}  // namespace

CMessageQueue::~CMessageQueue() {
  WindowDirectory& windows = directory();
  MutexLock lock(windows.mutex);
  std::erase_if(windows.windows, [this](const auto& entry) { return entry.second.queue == this; });
}

WindowHandle CMessageQueue::createWindow(MessageHandler& handler) {
  WindowDirectory& windows = directory();
  MutexLock lock(windows.mutex);
  const WindowHandle window{++windows.lastHandle};
  windows.windows.emplace(window.value, WindowEntry{this, &handler});
  return window;
}

bool CMessageQueue::destroyWindow(WindowHandle window) {
  WindowDirectory& windows = directory();
  MutexLock lock(windows.mutex);
  const auto found = windows.windows.find(window.value);
  if (found == windows.windows.end() || found->second.queue != this) return false;
  windows.windows.erase(found);
  return true;
}

CMessageQueue::PumpResult CMessageQueue::pumpMessage(uint32_t timeoutMs, int* exitCode) {
  MutexLock lock(mutex_);
  const auto ready = [this]()
                         REQUIRES(mutex_) { return !messages_.empty() || quitCode_.has_value(); };
  if (timeoutMs == kInfinite) {
    changed_.wait(lock.native(), ready);
  } else if (timeoutMs == 0) {
    // A look without waiting: a timed wait even of no time puts the thread to sleep and wakes it,
    // and the window system looks on every step of its loop.
    if (!ready()) return PumpResult::kTimedOut;
  } else if (!changed_.wait_for(lock.native(), std::chrono::milliseconds(timeoutMs), ready)) {
    return PumpResult::kTimedOut;
  }
  if (messages_.empty()) {
    if (exitCode != nullptr) *exitCode = *quitCode_;
    quitCode_.reset();
    return PumpResult::kQuit;
  }
  const PostedMessage posted = messages_.front();
  messages_.pop_front();
  lock.unlock();
  dispatch(posted);
  return PumpResult::kDispatched;
}

int CMessageQueue::run() {
  int exitCode = 0;
  while (pumpMessage(kInfinite, &exitCode) != PumpResult::kQuit) {
  }
  return exitCode;
}

void CMessageQueue::setWakeHook(std::function<void()> hook) {
  MutexLock lock(mutex_);
  wakeHook_ = std::move(hook);
}

void CMessageQueue::postQuit(int exitCode) {
  // All under the lock: the loop that sees the quit may end and its owner destroy the queue as
  // soon as this unlocks.
  MutexLock lock(mutex_);
  quitCode_ = exitCode;
  changed_.notify_all();
  if (wakeHook_) wakeHook_();
}

bool CMessageQueue::enqueue(const PostedMessage& posted) {
  MutexLock lock(mutex_);
  if (messages_.size() >= kMaxPostedMessages) return false;
  messages_.push_back(posted);
  changed_.notify_all();
  if (wakeHook_) wakeHook_();
  return true;
}

void CMessageQueue::dispatch(const PostedMessage& posted) {
  MessageHandler* handler = nullptr;
  {
    WindowDirectory& windows = directory();
    MutexLock lock(windows.mutex);
    const auto found = windows.windows.find(posted.window.value);
    if (found == windows.windows.end() || found->second.queue != this) return;
    handler = found->second.handler;
  }
  // Windows are destroyed only on this thread, so the handler stays valid for the call, and no
  // lock is held while it runs: it may post, create and destroy windows itself.
  handler->onMessage(posted.message, posted.wParam, posted.lParam);
}

bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowDirectory& windows = directory();
  // Held while queueing, so the queue cannot go away between the look-up and the post.
  MutexLock lock(windows.mutex);
  const auto found = windows.windows.find(window.value);
  if (found == windows.windows.end()) return false;
  return found->second.queue->enqueue({window, message, wParam, lParam});
}

}  // namespace pocketeye
