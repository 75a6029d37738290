#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "base/mutex.h"
#include "stream_control.h"

namespace pocketeye::recorder_sim {

// The stream session numbers that SETUP hands out, a new one each time counting up (never 0,
// which the client takes for "not set up"), and the media connections they name. A connection
// is named for as long as its thread holds the control it was opened with.
class StreamSessions {
 public:
  explicit StreamSessions(uint32_t first) : next_(first) {}

  std::pair<uint32_t, std::shared_ptr<StreamControl>> open(MediaSwitches switches);
  // Nothing when the number names no open media connection.
  std::shared_ptr<StreamControl> find(uint32_t number) const;

  // Drops every open media connection.
  void dropAll();
  // Stalls or resumes every open media connection and those opened from now on.
  void setStalled(bool stalled);

 private:
  void forgetClosed() REQUIRES(mutex_);
  void forEachOpen(const std::function<void(StreamControl&)>& action) const;

  mutable Mutex mutex_;
  uint32_t next_ GUARDED_BY(mutex_);
  std::map<uint32_t, std::weak_ptr<StreamControl>> opened_ GUARDED_BY(mutex_);
  bool stalled_ GUARDED_BY(mutex_) = false;
};

}  // namespace pocketeye::recorder_sim
