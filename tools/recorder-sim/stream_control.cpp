#include "stream_control.h"

#include "base/mutex_lock.h"

namespace pocketeye::recorder_sim {

void StreamControl::play() {
  {
    MutexLock lock(mutex_);
    playing_ = true;
  }
  wake_.signal();
}

void StreamControl::switchMedia(MediaSwitches switches) {
  {
    MutexLock lock(mutex_);
    switches_ = switches;
  }
  wake_.signal();
}

void StreamControl::drop() {
  {
    MutexLock lock(mutex_);
    dropped_ = true;
  }
  wake_.signal();
}

void StreamControl::setStalled(bool stalled) {
  {
    MutexLock lock(mutex_);
    stalled_ = stalled;
  }
  wake_.signal();
}

bool StreamControl::dropped() const {
  MutexLock lock(mutex_);
  return dropped_;
}

bool StreamControl::stalled() const {
  MutexLock lock(mutex_);
  return stalled_;
}

bool StreamControl::playing() const {
  MutexLock lock(mutex_);
  return playing_;
}

MediaSwitches StreamControl::switches() const {
  MutexLock lock(mutex_);
  return switches_;
}

}  // namespace pocketeye::recorder_sim
