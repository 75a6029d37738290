#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "recorder_config.h"

namespace pocketeye::recorder_sim {

// The outage of the media connections: the configured one on the recorder's clock (at its start
// every media connection is dropped, and until its end every SETUP is refused), and one switched
// on and off while the recorder runs (SIMCONTROL), which refuses every SETUP while it is on.
class MediaOutage {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MediaOutage(std::optional<MediaOutageConfig> config) : config_(config) {}

  // When the recorder started listening; set before any connection is served, read-only after.
  void startClock(Clock::time_point listening) { listening_ = listening; }

  // Any thread.
  void setSwitchedOn(bool on) { switchedOn_ = on; }

  // The status that turns a SETUP away at this time, or nothing.
  std::optional<int32_t> refusal(Clock::time_point now) const;
  // When a media connection set up at this time is dropped; nothing when it never is.
  std::optional<Clock::time_point> dropTime(Clock::time_point setUpAt) const;

 private:
  Clock::time_point start() const;
  Clock::time_point end() const;

  std::optional<MediaOutageConfig> config_;
  Clock::time_point listening_;
  std::atomic<bool> switchedOn_{false};
};

}  // namespace pocketeye::recorder_sim
