#pragma once

#include <cstdint>
#include <string>

#include "io_handler.h"
#include "login_handler.h"
#include "logout_handler.h"
#include "media_outage.h"
#include "profiles_handler.h"
#include "ptz_handler.h"
#include "recorder_config.h"
#include "recorder_server.h"
#include "request_dispatcher.h"
#include "request_gate.h"
#include "request_log.h"
#include "session_numbers.h"
#include "sim_control_handler.h"
#include "snapshot_handler.h"
#include "stream_handler.h"
#include "stream_sessions.h"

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
  // Registers a method that passes the gate first; its handler answers under the request's
  // version token, which the gate has checked.
  void addControl(const std::string& method, RequestGate::Versions versions,
                  RequestDispatcher::Handler handler,
                  RequestGate::SessionCheck check = RequestGate::SessionCheck::kUserSession);
  void addControlMethods();
  void addStreamMethods();

  RecorderConfig config_;
  SessionNumbers sessions_;
  RequestGate gate_;
  LoginHandler login_;
  LogoutHandler logout_;
  SnapshotHandler snapshots_;
  ProfilesHandler profiles_;
  PtzHandler ptz_;
  IoHandler io_;
  StreamSessions streamSessions_;
  MediaOutage outage_;
  SetupCounts setupCounts_;
  StreamHandler streams_;
  SimControlHandler simControl_;
  RequestDispatcher dispatcher_;
  RecorderServer server_;
};

}  // namespace pocketeye::recorder_sim
