#include "stream_sessions.h"

#include <iterator>
#include <vector>

#include "base/mutex_lock.h"

namespace pocketeye::recorder_sim {

std::pair<uint32_t, std::shared_ptr<StreamControl>> StreamSessions::open(MediaSwitches switches) {
  MutexLock lock(mutex_);
  auto control = std::make_shared<StreamControl>(switches, stalled_);
  forgetClosed();
  if (next_ == 0) ++next_;
  const uint32_t number = next_++;
  opened_[number] = control;
  return {number, control};
}

std::shared_ptr<StreamControl> StreamSessions::find(uint32_t number) const {
  MutexLock lock(mutex_);
  const auto found = opened_.find(number);
  return found == opened_.end() ? nullptr : found->second.lock();
}

void StreamSessions::dropAll() {
  forEachOpen([](StreamControl& control) { control.drop(); });
}

void StreamSessions::setStalled(bool stalled) {
  {
    MutexLock lock(mutex_);
    stalled_ = stalled;
  }
  forEachOpen([stalled](StreamControl& control) { control.setStalled(stalled); });
}

void StreamSessions::forEachOpen(const std::function<void(StreamControl&)>& action) const {
  std::vector<std::shared_ptr<StreamControl>> open;
  {
    MutexLock lock(mutex_);
    for (const auto& entry : opened_) {
      if (auto control = entry.second.lock()) open.push_back(std::move(control));
    }
  }
  for (const auto& control : open)
    action(*control);
}

void StreamSessions::forgetClosed() {
  std::erase_if(opened_, [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace pocketeye::recorder_sim
