#pragma once

#include "media_outage.h"
#include "request_context.h"
#include "stream_sessions.h"

namespace pocketeye::recorder_sim {

// SIMCONTROL, the simulator's own request, which no recorder knows: switches that tests and
// benchmarks throw while the recorder runs. "Media-Outage: on" drops every media connection and
// refuses every SETUP until "Media-Outage: off"; "Media-Stall: on" keeps the media connections
// open but sends nothing on them (nor on those set up meanwhile) until "Media-Stall: off", when
// pictures resume with a key picture. 200 when every switch named was thrown; 400 for a request
// that names none, or a value other than on and off (then nothing is switched).
class SimControlHandler {
 public:
  SimControlHandler(MediaOutage& outage, StreamSessions& sessions)
      : outage_(outage), sessions_(sessions) {}

  void handle(RequestContext& context) const;

 private:
  MediaOutage& outage_;
  StreamSessions& sessions_;
};

}  // namespace pocketeye::recorder_sim
