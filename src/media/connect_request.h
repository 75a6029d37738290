#pragma once

#include <cstdint>
#include <string>

#include "platform/event.h"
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
  bool noWait = false;        // open requests only: the caller does not wait
  bool audio = false;
  bool video = true;
};

}  // namespace pocketeye
