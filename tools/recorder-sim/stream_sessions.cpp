#include "stream_sessions.h"

#include <iterator>

namespace pocketeye::recorder_sim {

std::pair<uint32_t, std::shared_ptr<StreamControl>> StreamSessions::open(MediaSwitches switches) {
  auto control = std::make_shared<StreamControl>(switches);
  std::lock_guard lock(mutex_);
  forgetClosed();
  if (next_ == 0) ++next_;
  const uint32_t number = next_++;
  opened_[number] = control;
  return {number, control};
}

std::shared_ptr<StreamControl> StreamSessions::find(uint32_t number) const {
  std::lock_guard lock(mutex_);
  const auto found = opened_.find(number);
  return found == opened_.end() ? nullptr : found->second.lock();
}

void StreamSessions::forgetClosed() {
  std::erase_if(opened_, [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace pocketeye::recorder_sim
