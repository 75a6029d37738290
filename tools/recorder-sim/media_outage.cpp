#include "media_outage.h"

namespace pocketeye::recorder_sim {

std::optional<int32_t> MediaOutage::refusal(Clock::time_point now) const {
  if (switchedOn_) return config_.value_or(MediaOutageConfig{}).status;
  if (!config_ || now < start() || now >= end()) return std::nullopt;
  return config_->status;
}

std::optional<MediaOutage::Clock::time_point> MediaOutage::dropTime(
    Clock::time_point setUpAt) const {
  if (!config_ || setUpAt >= start()) return std::nullopt;
  return start();
}

MediaOutage::Clock::time_point MediaOutage::start() const {
  return listening_ + std::chrono::milliseconds(config_->atMs);
}

MediaOutage::Clock::time_point MediaOutage::end() const {
  return start() + std::chrono::milliseconds(config_->durationMs);
}

}  // namespace pocketeye::recorder_sim
