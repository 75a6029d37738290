#include "protocol/control_requests.h"

#include "base/code_page.h"
#include "protocol/framing.h"
#include "protocol/request_failure.h"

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

// The request to the target's URL, which it stores for the next request.
Outcome<ControlAnswer> exchangeWith(CControlClient& client, const RequestTarget& target,
                                    const RequestFormat& request,
                                    std::initializer_list<FormatArgument> rest,
                                    const ExchangeOptions& options = {}) {
  return client.exchange(client.begin(target.url), request, rest, options);
}

Outcome<void> done(const Outcome<ControlAnswer>& answer) {
  if (!answer) return answer.failure();
  return {};
}

}  // namespace

Outcome<void> ptzControl(CControlClient& client, const RequestTarget& target,
                         ProtocolVersion version, const std::string& control) {
  return done(exchangeWith(client, target, ptzControlFormat(version),
                           {target.sessionNumber, std::string_view(control)}));
}

Outcome<ControlAnswer> ptzGetPreset(CControlClient& client, const RequestTarget& target,
                                    ProtocolVersion version) {
  return exchangeWith(client, target, ptzGetPresetFormat(version), {target.sessionNumber},
                      {.body = kPresetRecordBody});
}

Outcome<IoDeviceTexts> queryIoDevices(CControlClient& client, const RequestTarget& target) {
  const auto answer =
      exchangeWith(client, target, requests::kQueryIoDevices, {target.sessionNumber});
  if (!answer) return answer.failure();
  int32_t deviceCount = 0;
  headerInt(answer->headers, "Device-Count:", deviceCount);
  if (deviceCount <= 0) {
    return failedAt(answerStep(requests::kQueryIoDevices.method), requests::kQueryIoDevices.method,
                    brokenAnswer("Device-Count " + std::to_string(deviceCount)));
  }
  return ioDeviceTextsFrom(answer->headers);
}

Outcome<std::string> queryPinState(CControlClient& client, const RequestTarget& target,
                                   const std::string& deviceName, uint32_t moduleId) {
  auto answer = exchangeWith(client, target, requests::kQueryPinState,
                             {target.sessionNumber, std::string_view(deviceName), moduleId});
  if (!answer) return std::move(answer).failure();
  return std::move(answer->headers);
}

Outcome<void> forceOutput(CControlClient& client, const RequestTarget& target,
                          const std::string& deviceName, int32_t pinNumber, bool on,
                          uint32_t moduleId) {
  return done(exchangeWith(client, target, requests::kForceOutput,
                           {target.sessionNumber, std::string_view(deviceName), pinNumber,
                            on ? kOutputOn : kOutputOff, moduleId}));
}

Outcome<std::vector<uint8_t>> getSnapshot(CControlClient& client, uint32_t cameraId,
                                          int32_t resolution, uint32_t sessionNumber) {
  auto answer =
      client.exchange(client.storedTarget(), requests::kGetSnapshot,
                      {static_cast<int32_t>(sessionNumber), cameraId, resolution},
                      {.body = kSnapshotBody, .withoutConnection = WithoutConnection::kFailAtSend});
  if (!answer) return std::move(answer).failure();
  return std::move(answer->body);
}

Outcome<std::string> getProfiles(CControlClient& client, const RequestTarget& target) {
  const auto answer = exchangeWith(client, target, requests::kGetProfiles, {target.sessionNumber},
                                   {.body = kProfileTextBody});
  if (!answer) return answer.failure();
  return bodyText(answer->body);
}

Outcome<void> userLogout(CControlClient& client, const RequestTarget& target,
                         TextSessionLink* textSession) {
  Outcome<void> acknowledged =
      done(exchangeWith(client, target, requests::kUserLogout, {target.sessionNumber}));
  // The text channel says goodbye only after the control answer, whatever it was.
  if (textSession != nullptr) {
    textSession->textLogout();
    textSession->resetTextSession();
  }
  return acknowledged;
}

}  // namespace pocketeye
