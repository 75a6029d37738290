#include "platform/headless_back_end.h"

#include <chrono>

namespace pocketeye {

void CHeadlessBackEnd::inject(InputEvent event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
  changed_.notify_all();
}

std::optional<InputEvent> CHeadlessBackEnd::waitEvent(uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  // A look without waiting must not go through a timed wait: the loop looks on every step.
  if (timeoutMs > 0) {
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return woken_ || !events_.empty(); });
  }
  woken_ = false;
  if (events_.empty()) return std::nullopt;
  InputEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void CHeadlessBackEnd::wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  changed_.notify_all();
}

void CHeadlessBackEnd::present(const CDibSection&) {
  std::lock_guard lock(mutex_);
  ++presents_;
}

void CHeadlessBackEnd::resizeScreen(Size) {}

void CHeadlessBackEnd::setCursor(Cursor cursor) {
  std::lock_guard lock(mutex_);
  cursor_ = cursor;
}

void CHeadlessBackEnd::minimize() {
  std::lock_guard lock(mutex_);
  ++minimizes_;
}

int CHeadlessBackEnd::minimizeCount() const {
  std::lock_guard lock(mutex_);
  return minimizes_;
}

int CHeadlessBackEnd::presentCount() const {
  std::lock_guard lock(mutex_);
  return presents_;
}

ScreenBackEnd::Cursor CHeadlessBackEnd::cursor() const {
  std::lock_guard lock(mutex_);
  return cursor_;
}

}  // namespace pocketeye
