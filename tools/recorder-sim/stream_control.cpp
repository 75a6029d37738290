#include "stream_control.h"

namespace pocketeye::recorder_sim {

void StreamControl::play() {
  {
    std::lock_guard lock(mutex_);
    playing_ = true;
  }
  wake_.signal();
}

void StreamControl::switchMedia(MediaSwitches switches) {
  {
    std::lock_guard lock(mutex_);
    switches_ = switches;
  }
  wake_.signal();
}

void StreamControl::drop() {
  {
    std::lock_guard lock(mutex_);
    dropped_ = true;
  }
  wake_.signal();
}

void StreamControl::setStalled(bool stalled) {
  {
    std::lock_guard lock(mutex_);
    stalled_ = stalled;
  }
  wake_.signal();
}

bool StreamControl::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

bool StreamControl::stalled() const {
  std::lock_guard lock(mutex_);
  return stalled_;
}

bool StreamControl::playing() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

MediaSwitches StreamControl::switches() const {
  std::lock_guard lock(mutex_);
  return switches_;
}

}  // namespace pocketeye::recorder_sim
