#include "text_session_config.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "config_reading.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

// A script key and the header it fills.
struct HeaderField {
  std::string_view key;
  std::string_view header;
};

struct MessageFields {
  std::string_view method;
  std::vector<HeaderField> headers;
  // The key of the body text; empty: the message has no body.
  std::string_view bodyKey;
};

const std::array<MessageFields, 4>& pushedMessages() {
  static const std::array<MessageFields, 4> kMessages{{
      {"TEXTTRANSACTION",
       {{"posId", "PosID"},
        {"cameraId", "CameraID"},
        {"displayTimeout", "DisplayTimeout"},
        {"complete", "CompleteTransaction"},
        {"useDefaultRect", "UseDefaultRect"},
        {"top", "Top"},
        {"bottom", "Bottom"},
        {"left", "Left"},
        {"right", "Right"},
        {"codepage", "Codepage"}},
       "text"},
      {"TEXTOSDINFO",
       {{"fontName", "Font-Name"},
        {"fontSize", "Font-Size"},
        {"bold", "Is-Bold"},
        {"italic", "Is-Italic"},
        {"edge", "Is-Edge"},
        {"fontColor", "Font-Color"},
        {"bgColor", "BG-Color"},
        {"bgOpacity", "BG-Opacity"}},
       ""},
      {"EVENTACTIONINFO",
       {{"eventType", "EventType"},
        {"eventEnable", "EventEnable"},
        {"eventMsg", "EventMsg"},
        {"deviceId", "DeviceID"}},
       ""},
      {"KICKBYSERVER", {{"reason", "KickReason"}}, ""},
  }};
  return kMessages;
}

constexpr std::string_view kRawStep = "raw";
constexpr std::string_view kCloseStep = "close";

void requireKeys(const json& value, const std::string& path, const MessageFields& fields) {
  for (const auto& item : value.items()) {
    const std::string& key = item.key();
    const bool known = key == "atMs" || key == "message" || key == fields.bodyKey ||
                       std::any_of(fields.headers.begin(), fields.headers.end(),
                                   [&](const HeaderField& field) { return field.key == key; });
    if (!known) fail(memberPath(path, key), "unknown key for " + std::string(fields.method));
  }
}

void readPushedMessage(const json& value, const std::string& path, const MessageFields& fields,
                       ScriptedMessage& step) {
  requireKeys(value, path, fields);
  step.method = fields.method;
  for (const HeaderField& field : fields.headers) {
    optionalMember(value, path, field.key, [&](const json& v, const std::string& p) {
      step.headers.emplace_back(field.header, numberOrTextValue(v, p));
    });
  }
  if (!fields.bodyKey.empty())
    assignIfPresent(value, path, fields.bodyKey, step.body, bodyTextValue);
}

void readStepKind(const json& value, const std::string& path, const std::string& kind,
                  ScriptedMessage& step) {
  if (kind == kRawStep) {
    requireKnownKeys(value, path, {"atMs", "message", "text"});
    step.kind = ScriptedMessage::Kind::kRaw;
    step.body = bodyTextValue(requiredMember(value, path, "text"), memberPath(path, "text"));
    return;
  }
  if (kind == kCloseStep) {
    requireKnownKeys(value, path, {"atMs", "message"});
    step.kind = ScriptedMessage::Kind::kClose;
    return;
  }
  const auto& messages = pushedMessages();
  const auto found =
      std::find_if(messages.begin(), messages.end(),
                   [&](const MessageFields& fields) { return fields.method == kind; });
  if (found == messages.end()) {
    fail(memberPath(path, "message"),
         "expected TEXTTRANSACTION, TEXTOSDINFO, EVENTACTIONINFO, KICKBYSERVER, raw or close");
  }
  readPushedMessage(value, path, *found, step);
}

ScriptedMessage stepValue(const json& value, const std::string& path) {
  requireObject(value, path);
  ScriptedMessage step;
  step.atMs = integerValue<uint32_t>(requiredMember(value, path, "atMs"), memberPath(path, "atMs"));
  const std::string kind =
      textValue(requiredMember(value, path, "message"), memberPath(path, "message"));
  readStepKind(value, path, kind, step);
  return step;
}

StopReadingConfig stopReadingValue(const json& value, const std::string& path) {
  constexpr int64_t kSmallestBuffer = 256;
  constexpr int64_t kLargestBuffer = 1024 * 1024;
  requireObject(value, path);
  requireKnownKeys(value, path, {"atMs", "receiveBufferBytes"});
  StopReadingConfig stop;
  stop.atMs = integerValue<uint32_t>(requiredMember(value, path, "atMs"), memberPath(path, "atMs"));
  optionalMember(value, path, "receiveBufferBytes", [&](const json& v, const std::string& p) {
    stop.receiveBufferBytes = integerValue<int32_t>(v, p, kSmallestBuffer, kLargestBuffer);
  });
  return stop;
}

}  // namespace

TextSessionConfig readTextSessionConfig(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"ackKeepAlive", "script", "stopReading"});
  TextSessionConfig session;
  assignIfPresent(value, path, "ackKeepAlive", session.ackKeepAlive, flagValue);
  optionalMember(value, path, "stopReading", [&](const json& v, const std::string& p) {
    session.stopReading = stopReadingValue(v, p);
  });
  optionalMember(value, path, "script", [&](const json& v, const std::string& p) {
    session.script = listValue<ScriptedMessage>(v, p, stepValue);
  });
  std::stable_sort(
      session.script.begin(), session.script.end(),
      [](const ScriptedMessage& a, const ScriptedMessage& b) { return a.atMs < b.atMs; });
  return session;
}

}  // namespace pocketeye::recorder_sim
