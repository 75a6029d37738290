#pragma once

#include "request_context.h"
#include "session_numbers.h"

namespace pocketeye::recorder_sim {

// USERLOGOUT: ends the session number, so that later requests carrying it are refused.
class LogoutHandler {
 public:
  explicit LogoutHandler(SessionNumbers& sessions) : sessions_(sessions) {}

  void handle(RequestContext& context);

 private:
  SessionNumbers& sessions_;
};

}  // namespace pocketeye::recorder_sim
