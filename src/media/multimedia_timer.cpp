#include "media/multimedia_timer.h"

namespace pocketeye {

CMultimediaTimer::CMultimediaTimer(uint32_t periodMs)
    : period_(std::chrono::milliseconds(periodMs)), due_(Clock::now() + period_) {}

void CMultimediaTimer::takePeriod() {
  due_ += period_;
  const Clock::time_point now = Clock::now();
  if (due_ + period_ < now) due_ = now + period_;
}

}  // namespace pocketeye
