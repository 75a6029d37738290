#pragma once

#include <cstdint>

#include "login_handler.h"
#include "recorder_config.h"
#include "recorder_server.h"
#include "request_dispatcher.h"
#include "request_log.h"
#include "session_numbers.h"

namespace pocketeye::recorder_sim {

// A recorder as its configuration describes it, serving on loopback.
class RecorderSimulator {
 public:
  // Makes the configured code page the process's device code page, which the protocol helpers
  // convert with: construct the simulator before starting other threads that convert text.
  RecorderSimulator(RecorderConfig config, RequestLog& log);

  // Listens on 127.0.0.1 (port 0: a free port); returns the port. Throws std::system_error.
  uint16_t start(uint16_t port);
  void stop();

 private:
  RecorderConfig config_;
  SessionNumbers sessions_;
  LoginHandler login_;
  RequestDispatcher dispatcher_;
  RecorderServer server_;
};

}  // namespace pocketeye::recorder_sim
