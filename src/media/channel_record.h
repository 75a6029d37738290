#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "media/stream_description.h"
#include "media/stream_session.h"

namespace pocketeye {

// One of the channel engine's 64 channel records, given to a channel while it is open. Guarded by
// the engine's channel lock, except the atomics: receiver threads count pictures and stamp the last
// stream picture without it, and anyone may read whether the channel is stale.
struct ChannelRecord {
  static constexpr int32_t kFree = -1;

  // The channel it serves while in use, kFree otherwise; read without the channel lock, as it
  // stays the same while the record's session lives.
  std::atomic<int32_t> channel{kFree};
  bool inUse = false;
  std::string url;
  uint16_t port = kDefaultRecorderPort;
  int32_t width = 0;
  int32_t height = 0;
  StreamDescription description;
  // Pictures handed to the channel, live and status pictures alike.
  std::atomic<uint32_t> frameCount{0};
  uint32_t frameCountAtLastStatus = 0;
  // timeGetTime of the last picture from the stream, or of the last tick before media flowed.
  std::atomic<uint32_t> lastStreamPictureMs{0};
  // Media flows but its pictures stopped coming: the last one is frozen on the screen.
  std::atomic<bool> stale{false};
  // Its pictures do not fit the budget, and the status picture was shown for that.
  bool overBudgetShown = false;
  std::unique_ptr<CStreamSession> session;

  // Ends the session (its media connection and decoder) and restores every field.
  void reset() {
    session.reset();
    channel = kFree;
    inUse = false;
    url.clear();
    port = kDefaultRecorderPort;
    width = 0;
    height = 0;
    description = StreamDescription{};
    frameCount = 0;
    frameCountAtLastStatus = 0;
    lastStreamPictureMs = 0;
    stale = false;
    overBudgetShown = false;
  }
};

}  // namespace pocketeye
