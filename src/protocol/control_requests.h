#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// PTZCONTROL with a control text such as "TiltUp"; true on status 200.
bool ptzControl(CControlClient& client, const RequestTarget& target, ProtocolVersion version,
                const std::string& control);

// PTZGETPRESET: the answer headers and the preset record.
std::optional<ControlAnswer> ptzGetPreset(CControlClient& client, const RequestTarget& target,
                                          ProtocolVersion version);

// QUERYIODEV: the six texts, only on status 200 with a Device-Count above 0.
std::optional<IoDeviceTexts> queryIoDevices(CControlClient& client, const RequestTarget& target);

// QUERYPINSTATE for one device: the answer headers on status 200.
std::optional<std::string> queryPinState(CControlClient& client, const RequestTarget& target,
                                         const std::string& deviceName, uint32_t moduleId);

// FORCEOUTPUT of one output pin; true on status 200.
bool forceOutput(CControlClient& client, const RequestTarget& target, const std::string& deviceName,
                 int32_t pinNumber, bool on, uint32_t moduleId);

// GETSNAPSHOT to the host, port and URL the previous request stored: the JPEG bytes.
std::optional<std::vector<uint8_t>> getSnapshot(CControlClient& client, uint32_t cameraId,
                                                int32_t resolution, uint32_t sessionNumber);
// The same beside the client's other requests (CControlClient::exchangeBesideOthers): the JPEG
// is the answer's body.
ControlOutcome getSnapshotBesideOthers(CControlClient& client, uint32_t cameraId,
                                       int32_t resolution, uint32_t sessionNumber);

// GETPROFILES: the profile text, decoded from the device code page.
std::optional<std::string> getProfiles(CControlClient& client, const RequestTarget& target);

// USERLOGOUT; true on status 200. A given text session sends its own logout and is reset
// after the answer, and also when there is no connection or no answer.
bool userLogout(CControlClient& client, const RequestTarget& target, TextSessionLink* textSession);

}  // namespace pocketeye
