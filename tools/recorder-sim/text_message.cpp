#include "text_message.h"

#include "base/code_page.h"
#include "protocol/framing.h"
#include "zasp_request.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string head(std::string_view firstLine, const TextMessage::Headers& headers,
                 std::size_t bodyBytes) {
  std::string text(firstLine);
  text += kLineEnd;
  for (const auto& [name, value] : headers)
    text += name + ": " + value + std::string(kLineEnd);
  text += "Content-Length:" + std::to_string(bodyBytes);
  text += kHeaderTerminator;
  return text;
}

}  // namespace

TextMessage TextMessage::push(std::string_view method, const Headers& headers,
                              std::string_view body) {
  const std::string firstLine = std::string(method) + " " + std::string(kToken);
  return TextMessage(head(firstLine, headers, toDeviceText(body).size()), std::string(body));
}

TextMessage TextMessage::acknowledgement(std::string_view acknowledgedMethod) {
  const std::string firstLine = "ACK " + std::string(kToken) + " 200 OK";
  return TextMessage(head(firstLine, {}, toDeviceText(acknowledgedMethod).size()),
                     std::string(acknowledgedMethod));
}

TextMessage TextMessage::raw(std::string_view text) {
  const auto end = text.find(kHeaderTerminator);
  if (end == std::string_view::npos) return TextMessage(std::string(text), {});
  const std::size_t bodyStart = end + kHeaderTerminator.size();
  return TextMessage(std::string(text.substr(0, bodyStart)), std::string(text.substr(bodyStart)));
}

std::optional<TextMessage> TextMessage::scripted(const ScriptedMessage& step) {
  switch (step.kind) {
    case ScriptedMessage::Kind::kMessage:
      return push(step.method, step.headers, step.body);
    case ScriptedMessage::Kind::kRaw:
      return raw(step.body);
    case ScriptedMessage::Kind::kClose:
      return std::nullopt;
  }
  return std::nullopt;
}

TextMessage TextMessage::received(std::string headerBlock, std::string body) {
  return TextMessage(std::move(headerBlock), std::move(body));
}

std::string TextMessage::firstLine() const {
  return head_.substr(0, head_.find(kLineEnd));
}

std::string TextMessage::method() const {
  return word(0);
}

std::string TextMessage::version() const {
  return word(1);
}

std::string TextMessage::wireBytes() const {
  return toDeviceText(head_) + toDeviceText(body_);
}

nlohmann::ordered_json TextMessage::logEntry(std::string_view from, uint32_t session,
                                             RequestLog::Clock::time_point at) const {
  return {{"time", RequestLog::timeText(at)},
          {"kind", "text"},
          {"session", session},
          {"from", from},
          {"method", method()},
          {"version", version()},
          {"firstLine", firstLine()},
          {"headers", RequestLog::headersObject(ZaspRequest::parse(head_))},
          {"body", body_}};
}

std::string TextMessage::word(std::size_t index) const {
  const std::string line = firstLine();
  std::size_t start = 0;
  for (std::size_t skipped = 0; skipped < index && start != std::string::npos; ++skipped) {
    start = line.find(' ', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return {};
  return line.substr(start, line.find(' ', start) - start);
}

}  // namespace pocketeye::recorder_sim
