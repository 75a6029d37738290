#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "windowing/video_presenter.h"

namespace pocketeye::bench {

// Stands between the engine and the window system and follows the wall's rule for a channel's
// pictures: the next presentation shows the oldest picture not shown yet, with its latency; one
// more may wait behind it, and any further one replaces the waiting one, which is then lost.
// Pictures still waiting at the end are neither presented nor lost. Counts channels 0 to 15.
class TimedPresenter : public VideoPresenter {
 public:
  static constexpr std::size_t kChannels = 16;

  struct Figures {
    std::array<uint64_t, kChannels> decoded{};
    std::array<uint64_t, kChannels> presented{};
    std::array<uint64_t, kChannels> replaced{};
    std::vector<double> latenciesMs;
  };

  explicit TimedPresenter(VideoPresenter& windowSystem) : windowSystem_(windowSystem) {}

  std::optional<Rect> clientRectOnScreen(WindowHandle window) const override {
    return windowSystem_.clientRectOnScreen(window);
  }
  Size screenSize() const override { return windowSystem_.screenSize(); }
  bool present(WindowHandle window, const CDibSection& picture,
               std::span<const Rect> changed) override;
  bool presentWhole(WindowHandle window, std::unique_ptr<CDibSection>& picture) override;
  bool copyPresented(WindowHandle window, CDibSection& into) const override {
    return windowSystem_.copyPresented(window, into);
  }
  void warn(const std::string& text, const std::string& caption) override;

  // A picture from a channel's stream reached its surface, due to be shown at dueMs
  // (timeGetTime), from which its latency counts; under the engine's display lock, as present
  // is.
  void onPicture(int32_t channel, uint32_t dueMs);

  void startCounting();
  Figures stopCounting();

 private:
  using Clock = std::chrono::steady_clock;
  // The picture to be shown and the one waiting behind it.
  static constexpr std::size_t kPicturesAPaintHolds = 2;

  // The oldest waiting picture of every channel reached the screen at now.
  void countPresented(Clock::time_point now);

  VideoPresenter& windowSystem_;
  std::mutex mutex_;
  bool counting_ = false;                                         // guarded by mutex_
  std::array<std::deque<Clock::time_point>, kChannels> pending_;  // guarded by mutex_
  Figures figures_;                                               // guarded by mutex_
};

// The value below which the share of the values lies (0.5 the median); 0 without values.
double percentile(std::vector<double> values, double share);

// Prints a line per channel with its pictures decoded, presented and replaced; gives the
// pictures replaced in all (lost).
uint64_t printChannelPictures(const TimedPresenter::Figures& figures);

}  // namespace pocketeye::bench
