#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "request_log.h"
#include "text_session_config.h"

namespace pocketeye::recorder_sim {

// One message of the pushed-text channel, in either direction: a first line, header lines, an
// empty line and a body. Held as UTF-8; the code page applies at the wire.
class TextMessage {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  static constexpr std::string_view kToken = "ZATEXTSESSION/1.0";

  // "METHOD ZATEXTSESSION/1.0", a "Name: value" line per header, then "Content-Length:N" with
  // the length of the body's code-page bytes.
  static TextMessage push(std::string_view method, const Headers& headers, std::string_view body);
  // "ACK ZATEXTSESSION/1.0 200 OK" with the acknowledged method as the body.
  static TextMessage acknowledgement(std::string_view acknowledgedMethod);
  // The text as it is, nothing added; it is split for the log where it holds an empty line.
  static TextMessage raw(std::string_view text);
  // What a step of the script sends; nothing for a step that sends nothing (a close).
  static std::optional<TextMessage> scripted(const ScriptedMessage& step);
  // As read from the client: the block from the first line to the empty line, and the body.
  static TextMessage received(std::string headerBlock, std::string body);

  std::string firstLine() const;
  // The first line's first word, and its second (the version token).
  std::string method() const;
  std::string version() const;
  std::string wireBytes() const;

  // time, kind "text", session, from ("client" or "recorder"), method, version, firstLine,
  // headers (as in a request's log line), body.
  nlohmann::ordered_json logEntry(std::string_view from, uint32_t session,
                                  RequestLog::Clock::time_point at) const;

 private:
  TextMessage(std::string head, std::string body)
      : head_(std::move(head)), body_(std::move(body)) {}

  std::string word(std::size_t index) const;

  std::string head_;  // through the empty line
  std::string body_;
};

}  // namespace pocketeye::recorder_sim
