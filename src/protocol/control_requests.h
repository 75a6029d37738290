#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "protocol/control_client.h"
#include "protocol/io_device.h"
#include "protocol/text_session_link.h"

namespace pocketeye {

// What every session request names: its target URL and the login's session number.
struct RequestTarget {
  std::string url;
  uint32_t sessionNumber = 0;
};

enum class ProtocolVersion { k1, k2 };

// Each request succeeds on status 200 and otherwise says why it failed.

// PTZCONTROL with a control text such as "TiltUp".
Outcome<void> ptzControl(CControlClient& client, const RequestTarget& target,
                         ProtocolVersion version, const std::string& control);

// PTZGETPRESET: the answer headers and the preset record.
Outcome<ControlAnswer> ptzGetPreset(CControlClient& client, const RequestTarget& target,
                                    ProtocolVersion version);

// QUERYIODEV: the six texts; an answer with a Device-Count of 0 or less fails too.
Outcome<IoDeviceTexts> queryIoDevices(CControlClient& client, const RequestTarget& target);

// QUERYPINSTATE for one device: the answer headers.
Outcome<std::string> queryPinState(CControlClient& client, const RequestTarget& target,
                                   const std::string& deviceName, uint32_t moduleId);

// FORCEOUTPUT of one output pin.
Outcome<void> forceOutput(CControlClient& client, const RequestTarget& target,
                          const std::string& deviceName, int32_t pinNumber, bool on,
                          uint32_t moduleId);

// GETSNAPSHOT to the host, port and URL the previous request stored: the JPEG bytes.
Outcome<std::vector<uint8_t>> getSnapshot(CControlClient& client, uint32_t cameraId,
                                          int32_t resolution, uint32_t sessionNumber);

// GETPROFILES: the profile text, decoded from the device code page.
Outcome<std::string> getProfiles(CControlClient& client, const RequestTarget& target);

// USERLOGOUT. A given text session sends its own logout and is reset after the answer, and
// also when there is no connection or no answer.
Outcome<void> userLogout(CControlClient& client, const RequestTarget& target,
                         TextSessionLink* textSession);

}  // namespace pocketeye
