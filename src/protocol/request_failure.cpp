#include "protocol/request_failure.h"

#include "net/socket_error.h"
#include "protocol/framing.h"

namespace pocketeye {

namespace {

// The status line's words after the number, up to the line end.
std::string reasonPhrase(std::string_view headers, std::string_view versionToken) {
  const auto token = headers.find(versionToken);
  if (token == std::string_view::npos) return {};
  std::string_view rest = headers.substr(token + versionToken.size());
  rest = rest.substr(0, rest.find_first_of("\r\n"));
  const auto number = rest.find_first_of("0123456789");
  if (number == std::string_view::npos) return {};
  rest.remove_prefix(number);
  const auto afterNumber = rest.find_first_not_of("0123456789");
  if (afterNumber == std::string_view::npos) return {};
  rest.remove_prefix(afterNumber);
  const auto start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const auto end = rest.find_last_not_of(' ');
  return std::string(rest.substr(start, end - start + 1));
}

}  // namespace

std::string requestStep(std::string_view method) {
  return std::string(method) + " request";
}

std::string answerStep(std::string_view method) {
  return std::string(method) + " answer";
}

Failure failureOf(std::string step, const std::exception& error) {
  const auto* socketError = dynamic_cast<const SocketError*>(&error);
  return {std::move(step), 0, socketError != nullptr ? socketError->error() : 0, error.what()};
}

Failure statusFailure(std::string_view method, std::string_view headers,
                      std::string_view versionToken, std::optional<int32_t> status) {
  if (!status) return {answerStep(method), 0, 0, "no " + std::string(versionToken) + " status"};
  const std::string reason = reasonPhrase(headers, versionToken);
  return {answerStep(method), *status, 0,
          "status " + std::to_string(*status) + (reason.empty() ? "" : " " + reason)};
}

}  // namespace pocketeye
