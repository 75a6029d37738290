#include "login_answer_builder.h"

#include <functional>

#include "base/code_page.h"
#include "base/time_zone_record.h"
#include "protocol/framing.h"
#include "protocol/server_version.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;
// Stands for an empty name in the packed list, where an empty token cannot exist.
constexpr const char* kEmptyNameToken = ":::";
constexpr const char* kNotZaspStatusLine = "HTTP/1.0 200 OK";

std::string packed(const std::vector<CameraConfig>& cameras,
                   const std::function<std::string(const CameraConfig&)>& token) {
  std::string text;
  for (const CameraConfig& camera : cameras) {
    if (!text.empty()) text += ',';
    text += token(camera);
  }
  return text;
}

std::string indexed(const char* name, std::size_t index) {
  return name + std::to_string(index);
}

}  // namespace

bool LoginAnswerBuilder::describesRecorder() const {
  return config_.login.status == kStatusOk && !config_.login.noVersionToken;
}

ZaspAnswer LoginAnswerBuilder::build(bool userValid, uint32_t sessionNumber) const {
  if (!describesRecorder()) return failure();
  const bool version1 = config_.answerStyle == 1;
  ZaspAnswer answer(version1 ? kVersion1Token : kVersion2Token, kStatusOk);
  addIdentity(answer, userValid, sessionNumber);
  if (version1)
    addVersion1Cameras(answer);
  else
    addVersion2Cameras(answer);
  addCapabilities(answer);
  if (!version1) addTimeZone(answer);
  return answer;
}

ZaspAnswer LoginAnswerBuilder::failure() const {
  if (config_.login.noVersionToken)
    return ZaspAnswer::withStatusLine(kNotZaspStatusLine, kStatusOk);
  return ZaspAnswer(kVersion1Token, config_.login.status);
}

void LoginAnswerBuilder::addIdentity(ZaspAnswer& answer, bool userValid,
                                     uint32_t sessionNumber) const {
  answer.add("Server-Type", config_.serverType);
  answer.add("User-Valid", userValid ? 1 : 0);
  answer.add("User-Session-No", sessionNumber);
}

void LoginAnswerBuilder::addVersion1Cameras(ZaspAnswer& answer) const {
  const auto& cameras = config_.cameras;
  answer.add("Channel-Numbers",
             packed(cameras, [](const CameraConfig& c) { return std::to_string(c.channel); }));
  answer.addBytes("Camera-Names", packed(cameras, [this](const CameraConfig& c) {
                    const std::string name = nameOnTheWire(c);
                    return name.empty() ? std::string(kEmptyNameToken) : name;
                  }));
  answer.add("Camera-Models", packed(cameras, [](const CameraConfig& c) { return c.model; }));
  answer.add("Camera-PTZs",
             packed(cameras, [](const CameraConfig& c) { return std::string(c.ptz ? "1" : "0"); }));
  answer.add("Camera-ID",
             packed(cameras, [](const CameraConfig& c) { return std::to_string(c.id); }));
}

void LoginAnswerBuilder::addVersion2Cameras(ZaspAnswer& answer) const {
  answer.add("Camera-Count", static_cast<int64_t>(config_.cameras.size()));
  for (std::size_t i = 0; i < config_.cameras.size(); ++i) {
    const CameraConfig& camera = config_.cameras[i];
    answer.add(indexed("Channel-Numbers_", i), camera.channel);
    answer.add(indexed("Camera-ID_", i), camera.id);
    answer.add(indexed("Camera-Type_", i), camera.type);
    answer.addBytes(indexed("Camera-Names_", i), nameOnTheWire(camera));
    answer.add(indexed("Camera-Models_", i), camera.model);
    answer.add(indexed("Camera-PTZs_", i), camera.ptz ? 1 : 0);
  }
}

void LoginAnswerBuilder::addCapabilities(ZaspAnswer& answer) const {
  answer.add("HasTextSession", config_.hasTextSession);
  answer.add("Allow-Channels", config_.allowChannels);
  answer.add("IO-Control", config_.ioControl);
  answer.add("EMap", config_.emap);
  answer.add("Version", config_.version);
}

void LoginAnswerBuilder::addTimeZone(ZaspAnswer& answer) const {
  const TimeZoneRecord record = encodeTimeZoneRecord(config_.timeZone);
  answer.add("TimeZoneInfoSize", static_cast<int64_t>(record.size()));
  answer.setBody(std::vector<uint8_t>(record.begin(), record.end()));
}

std::string LoginAnswerBuilder::nameOnTheWire(const CameraConfig& camera) const {
  if (camera.nameBytes) return *camera.nameBytes;
  if (config_.serverType.find(kPetrelServerType) != std::string::npos) return camera.name;
  return toDeviceText(camera.name);
}

}  // namespace pocketeye::recorder_sim
