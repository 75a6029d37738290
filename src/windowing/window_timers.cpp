/*
 * Keeps one entry per window and timer id, holding the period and the next due time, and scans the
 * entries for the earliest one. waitLimit bounds a wait by that entry's due time, and takeDue
 * hands out one due timer per call and moves it on, so a timer repeats until it is killed or its
 * window is forgotten.
 */
#include "windowing/window_timers.h"

#include <algorithm>

namespace pocketeye {
namespace {

constexpr uint32_t kMinimumTimerMs = 10;

// The timer due first, of a const or changing map.
template <typename Timers>
auto earliest(Timers& timers) {
  return std::ranges::min_element(timers, {}, [](const auto& entry) { return entry.second.due; });
}

}  // namespace

void CWindowTimers::set(WindowHandle window, uintptr_t id, uint32_t periodMs) {
  const uint32_t period = std::max(periodMs, kMinimumTimerMs);
  timers_[{window.value, id}] = Timer{period, Clock::now() + std::chrono::milliseconds(period)};
}

bool CWindowTimers::kill(WindowHandle window, uintptr_t id) {
  return timers_.erase({window.value, id}) > 0;
}

void CWindowTimers::forget(WindowHandle window) {
  std::erase_if(timers_, [window](const auto& entry) { return entry.first.first == window.value; });
}

uint32_t CWindowTimers::waitLimit(uint32_t timeoutMs) const {
  if (timers_.empty()) return timeoutMs;
  const auto next = earliest(timers_);
  // Rounded up: with 0.4 ms left a wait of 0 would end before the timer is due.
  const auto untilDue =
      std::chrono::ceil<std::chrono::milliseconds>(next->second.due - Clock::now()).count();
  return static_cast<uint32_t>(std::clamp<int64_t>(untilDue, 0, timeoutMs));
}

std::optional<CWindowTimers::Due> CWindowTimers::takeDue() {
  if (timers_.empty()) return std::nullopt;
  const auto now = Clock::now();
  const auto due = earliest(timers_);
  if (due->second.due > now) return std::nullopt;
  Timer& timer = due->second;
  timer.due += std::chrono::milliseconds(timer.periodMs);
  // Period 100, due at 1000: taken at 1030 it is next due at 1100, taken at 1350 at 1450.
  if (timer.due <= now) timer.due = now + std::chrono::milliseconds(timer.periodMs);
  return Due{WindowHandle{due->first.first}, due->first.second};
}

}  // namespace pocketeye
