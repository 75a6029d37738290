#include "windowing/headless_back_end.h"

#include <chrono>

#include "base/mutex_lock.h"

namespace pocketeye {

void CHeadlessBackEnd::inject(InputEvent event) {
  MutexLock lock(mutex_);
  events_.push_back(std::move(event));
  changed_.notify_all();
}

std::optional<InputEvent> CHeadlessBackEnd::waitEvent(uint32_t timeoutMs) {
  MutexLock lock(mutex_);
  // A look without waiting must not go through a timed wait: the loop looks on every step.
  if (timeoutMs > 0) {
    changed_.wait_for(lock.native(), std::chrono::milliseconds(timeoutMs),
                      [this]() REQUIRES(mutex_) { return woken_ || !events_.empty(); });
  }
  woken_ = false;
  if (events_.empty()) return std::nullopt;
  InputEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void CHeadlessBackEnd::wake() {
  MutexLock lock(mutex_);
  woken_ = true;
  changed_.notify_all();
}

void CHeadlessBackEnd::present(const CDibSection&, const Rect& changed) {
  MutexLock lock(mutex_);
  ++presents_;
  lastChanged_ = changed;
}

void CHeadlessBackEnd::resizeScreen(Size size) {
  MutexLock lock(mutex_);
  screen_ = size;
}

bool CHeadlessBackEnd::setFullScreen(bool on) {
  MutexLock lock(mutex_);
  if (monitor_.cx < 1 || monitor_.cy < 1) return false;
  if (on == fullScreen_) return true;
  fullScreen_ = on;
  if (on) windowed_ = screen_;
  InputEvent resized;
  resized.kind = InputEvent::Kind::kResize;
  resized.size = on ? Size{monitor_.cx / pixelScale_, monitor_.cy / pixelScale_} : windowed_;
  events_.push_back(resized);
  changed_.notify_all();
  return true;
}

bool CHeadlessBackEnd::fullScreen() const {
  MutexLock lock(mutex_);
  return fullScreen_;
}

void CHeadlessBackEnd::setClipboardText(const std::string& text) {
  MutexLock lock(mutex_);
  clipboard_ = text;
}

std::string CHeadlessBackEnd::clipboardText() const {
  MutexLock lock(mutex_);
  return clipboard_;
}

void CHeadlessBackEnd::setCursor(Cursor cursor) {
  MutexLock lock(mutex_);
  cursor_ = cursor;
}

void CHeadlessBackEnd::minimize() {
  MutexLock lock(mutex_);
  ++minimizes_;
}

int CHeadlessBackEnd::minimizeCount() const {
  MutexLock lock(mutex_);
  return minimizes_;
}

int CHeadlessBackEnd::presentCount() const {
  MutexLock lock(mutex_);
  return presents_;
}

Rect CHeadlessBackEnd::lastChangedArea() const {
  MutexLock lock(mutex_);
  return lastChanged_;
}

ScreenBackEnd::Cursor CHeadlessBackEnd::cursor() const {
  MutexLock lock(mutex_);
  return cursor_;
}

}  // namespace pocketeye
