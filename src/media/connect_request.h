#pragma once

#include <cstdint>
#include <string>

#include "base/event.h"
#include "protocol/recorder_port.h"

namespace pocketeye {

// One queued open or close of a channel, handled by the connect worker.
struct ConnectRequest {
  bool valid = true;  // false once a later close for the same channel cancelled it
  bool open = true;
  uint32_t userSessionNumber = 0;  // for SETUP
  int32_t channel = 0;
  std::string url;
  uint16_t port = kDefaultRecorderPort;
  Event* done = nullptr;      // set once handled; owned by the waiting caller
  int32_t* result = nullptr;  // receives the result; owned by the waiting caller
  // The caller does not wait. An open then leaves the wall's cells as they are; a close leaves
  // the channel's cells and picture on the wall and is never cancelled by a pending open.
  bool noWait = false;
  bool audio = false;
  bool video = true;
};

}  // namespace pocketeye
