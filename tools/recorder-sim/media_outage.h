#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "recorder_config.h"

namespace pocketeye::recorder_sim {

// The configured outage of the media connections, on the recorder's clock: at its start every
// media connection is dropped, and until its end every SETUP is refused.
class MediaOutage {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MediaOutage(std::optional<MediaOutageConfig> config) : config_(config) {}

  // When the recorder started listening; set before any connection is served, read-only after.
  void startClock(Clock::time_point listening) { listening_ = listening; }

  // The status that turns a SETUP away at this time, or nothing.
  std::optional<int32_t> refusal(Clock::time_point now) const;
  // When a media connection set up at this time is dropped; nothing when it never is.
  std::optional<Clock::time_point> dropTime(Clock::time_point setUpAt) const;

 private:
  Clock::time_point start() const;
  Clock::time_point end() const;

  std::optional<MediaOutageConfig> config_;
  Clock::time_point listening_;
};

}  // namespace pocketeye::recorder_sim
