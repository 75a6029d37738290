#pragma once

#include <string>

#include "base/outcome.h"
#include "protocol/control_requests.h"
#include "protocol/preset_info.h"

namespace pocketeye {

class CControlClient;

// A camera's presets and patrol flags as a preset answer leaves them.
struct PresetRecord {
  CPresetInfo presets;
  PatrolFlags patrolFlags;
};

// The PTZ requests of one camera, with everything they name copied, so that they can be sent
// from any thread, also after the camera has gone: the session's control client, which must
// outlive them, the camera's stream URL, the session number and the protocol version.
class CPtzRequests {
 public:
  CPtzRequests(CControlClient& client, RequestTarget target, ProtocolVersion version);

  // PTZCONTROL with the control text ("TiltUp", "PresetGo 3").
  Outcome<void> control(const std::string& word) const;
  // PTZGETPRESET: the record decoded over the previous one, with the patrol headers applied.
  Outcome<PresetRecord> presets(const PresetRecord& previous) const;

 private:
  CControlClient* client_;
  RequestTarget target_;
  ProtocolVersion version_;
};

}  // namespace pocketeye
