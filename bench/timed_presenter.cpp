#include "timed_presenter.h"

#include <algorithm>
#include <cstdio>

#include "base/time.h"

namespace pocketeye::bench {

bool TimedPresenter::present(WindowHandle window, const CDibSection& picture,
                             std::span<const Rect> changed) {
  const Clock::time_point now = Clock::now();
  if (!windowSystem_.present(window, picture, changed)) return false;
  countPresented(now);
  return true;
}

bool TimedPresenter::presentWhole(WindowHandle window, std::unique_ptr<CDibSection>& picture) {
  const Clock::time_point now = Clock::now();
  if (!windowSystem_.presentWhole(window, picture)) return false;
  countPresented(now);
  return true;
}

void TimedPresenter::countPresented(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  for (std::size_t channel = 0; channel < kChannels; ++channel) {
    std::deque<Clock::time_point>& waiting = pending_[channel];
    if (waiting.empty()) continue;
    ++figures_.presented[channel];
    figures_.latenciesMs.push_back(
        std::chrono::duration<double, std::milli>(now - waiting.front()).count());
    waiting.pop_front();
  }
}

void TimedPresenter::warn(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "warning: %s\n", text.c_str());
  windowSystem_.warn(text, caption);
}

void TimedPresenter::onPicture(int32_t channel, uint32_t dueMs) {
  const auto sinceDue = std::chrono::milliseconds(static_cast<int32_t>(timeGetTime() - dueMs));
  if (channel < 0 || static_cast<std::size_t>(channel) >= kChannels) return;
  std::lock_guard lock(mutex_);
  if (!counting_) return;
  const auto index = static_cast<std::size_t>(channel);
  ++figures_.decoded[index];
  std::deque<Clock::time_point>& waiting = pending_[index];
  if (waiting.size() == kPicturesAPaintHolds) {
    ++figures_.replaced[index];
    waiting.pop_back();
  }
  waiting.push_back(Clock::now() - sinceDue);
}

void TimedPresenter::startCounting() {
  std::lock_guard lock(mutex_);
  figures_ = Figures{};
  pending_ = {};
  counting_ = true;
}

TimedPresenter::Figures TimedPresenter::stopCounting() {
  std::lock_guard lock(mutex_);
  counting_ = false;
  pending_ = {};
  return figures_;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[index];
}

uint64_t printChannelPictures(const TimedPresenter::Figures& figures) {
  std::printf("  channel  decoded  presented  replaced\n");
  uint64_t replaced = 0;
  for (std::size_t channel = 0; channel < TimedPresenter::kChannels; ++channel) {
    std::printf("  %7zu  %7llu  %9llu  %8llu\n", channel,
                static_cast<unsigned long long>(figures.decoded[channel]),
                static_cast<unsigned long long>(figures.presented[channel]),
                static_cast<unsigned long long>(figures.replaced[channel]));
    replaced += figures.replaced[channel];
  }
  return replaced;
}

}  // namespace pocketeye::bench
