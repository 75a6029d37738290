#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "media/stream_description.h"
#include "media/stream_session.h"

namespace pocketeye {

// One of the channel engine's 64 channel slots. Guarded by the engine's channel lock, except the
// frame count, which decoder threads count up without it.
struct ChannelRecord {
  bool inUse = false;
  std::string url;
  uint16_t port = kDefaultRecorderPort;
  int32_t width = 0;
  int32_t height = 0;
  StreamDescription description;
  // Pictures handed to the channel, live and status pictures alike.
  std::atomic<uint32_t> frameCount{0};
  uint32_t frameCountAtLastStatus = 0;
  std::unique_ptr<CStreamSession> session;

  // Ends the session (its media connection and decoder) and restores every field.
  void reset() {
    session.reset();
    inUse = false;
    url.clear();
    port = kDefaultRecorderPort;
    width = 0;
    height = 0;
    description = StreamDescription{};
    frameCount = 0;
    frameCountAtLastStatus = 0;
  }
};

}  // namespace pocketeye
