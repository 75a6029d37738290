#pragma once

#include "base/mutex.h"
#include "net/wake_signal.h"

namespace pocketeye::recorder_sim {

// What the client asked a stream to carry.
struct MediaSwitches {
  bool audio = false;
  bool video = true;

  bool operator==(const MediaSwitches&) const = default;
};

// The requests' side of one media connection: PLAY and ENABLEAUDIOVIDEO arrive on connections
// of their own and reach the stream's thread here, which they wake.
class StreamControl {
 public:
  explicit StreamControl(MediaSwitches switches, bool stalled = false)
      : switches_(switches), stalled_(stalled) {}

  void play();
  void switchMedia(MediaSwitches switches);
  // Ends the media connection, as an outage does.
  void drop();
  // While stalled the connection stays open and carries nothing.
  void setStalled(bool stalled);

  bool playing() const;
  MediaSwitches switches() const;
  bool dropped() const;
  bool stalled() const;

  // Readable after play or switchMedia until the stream's thread clears it.
  int wakeHandle() const { return wake_.handle(); }
  void clearWake() { wake_.clear(); }

 private:
  mutable Mutex mutex_;
  bool playing_ GUARDED_BY(mutex_) = false;
  MediaSwitches switches_ GUARDED_BY(mutex_);
  bool dropped_ GUARDED_BY(mutex_) = false;
  bool stalled_ GUARDED_BY(mutex_);
  WakeSignal wake_;
};

}  // namespace pocketeye::recorder_sim
