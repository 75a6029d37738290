#include "protocol/control_requests.h"

#include "base/code_page.h"
#include "protocol/framing.h"

namespace pocketeye {

namespace {

constexpr int32_t kOutputOn = 1;
constexpr int32_t kOutputOff = 0;

const RequestFormat& ptzControlFormat(ProtocolVersion version) {
  return version == ProtocolVersion::k2 ? requests::kPtzControl2 : requests::kPtzControl1;
}

const RequestFormat& ptzGetPresetFormat(ProtocolVersion version) {
  return version == ProtocolVersion::k2 ? requests::kPtzGetPreset2 : requests::kPtzGetPreset1;
}

std::string bodyText(const std::vector<uint8_t>& body) {
  return fromDeviceText(std::string(body.begin(), body.end()));
}

}  // namespace

bool ptzControl(CControlClient& client, const RequestTarget& target, ProtocolVersion version,
                const std::string& control) {
  return client.begin(target.url)
      .exchange(ptzControlFormat(version), {target.sessionNumber, std::string_view(control)})
      .has_value();
}

std::optional<ControlAnswer> ptzGetPreset(CControlClient& client, const RequestTarget& target,
                                          ProtocolVersion version) {
  return client.begin(target.url)
      .exchange(ptzGetPresetFormat(version), {target.sessionNumber}, {.body = kPresetRecordBody});
}

std::optional<IoDeviceTexts> queryIoDevices(CControlClient& client, const RequestTarget& target) {
  const auto answer =
      client.begin(target.url).exchange(requests::kQueryIoDevices, {target.sessionNumber});
  if (!answer) return std::nullopt;
  int32_t deviceCount = 0;
  headerInt(answer->headers, "Device-Count:", deviceCount);
  if (deviceCount <= 0) return std::nullopt;
  return ioDeviceTextsFrom(answer->headers);
}

std::optional<std::string> queryPinState(CControlClient& client, const RequestTarget& target,
                                         const std::string& deviceName, uint32_t moduleId) {
  auto answer = client.begin(target.url)
                    .exchange(requests::kQueryPinState,
                              {target.sessionNumber, std::string_view(deviceName), moduleId});
  if (!answer) return std::nullopt;
  return std::move(answer->headers);
}

bool forceOutput(CControlClient& client, const RequestTarget& target, const std::string& deviceName,
                 int32_t pinNumber, bool on, uint32_t moduleId) {
  return client.begin(target.url)
      .exchange(requests::kForceOutput, {target.sessionNumber, std::string_view(deviceName),
                                         pinNumber, on ? kOutputOn : kOutputOff, moduleId})
      .has_value();
}

std::optional<std::vector<uint8_t>> getSnapshot(CControlClient& client, uint32_t cameraId,
                                                int32_t resolution, uint32_t sessionNumber) {
  auto answer = client.beginWithStoredUrl().exchange(
      requests::kGetSnapshot, {static_cast<int32_t>(sessionNumber), cameraId, resolution},
      {.body = kSnapshotBody, .withoutConnection = WithoutConnection::kFailAtSend});
  if (!answer) return std::nullopt;
  return std::move(answer->body);
}

ControlOutcome getSnapshotBesideOthers(CControlClient& client, uint32_t cameraId,
                                       int32_t resolution, uint32_t sessionNumber) {
  return client.exchangeBesideOthers(
      requests::kGetSnapshot, {static_cast<int32_t>(sessionNumber), cameraId, resolution},
      {.body = kSnapshotBody, .withoutConnection = WithoutConnection::kFailAtSend});
}

std::optional<std::string> getProfiles(CControlClient& client, const RequestTarget& target) {
  const auto answer =
      client.begin(target.url)
          .exchange(requests::kGetProfiles, {target.sessionNumber}, {.body = kProfileTextBody});
  if (!answer) return std::nullopt;
  return bodyText(answer->body);
}

bool userLogout(CControlClient& client, const RequestTarget& target, TextSessionLink* textSession) {
  const bool acknowledged =
      client.begin(target.url).exchange(requests::kUserLogout, {target.sessionNumber}).has_value();
  // The text channel says goodbye only after the control answer, whatever it was.
  if (textSession != nullptr) {
    textSession->textLogout();
    textSession->resetTextSession();
  }
  return acknowledged;
}

}  // namespace pocketeye
