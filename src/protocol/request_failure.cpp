#include "protocol/request_failure.h"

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

Failure failedAt(std::string step, std::string_view method, Failure cause) {
  cause.step = std::move(step);
  return inRequest(method, std::move(cause));
}

Failure inRequest(std::string_view method, Failure cause) {
  cause.request = std::string(method);
  return cause;
}

Failure statusFailure(std::string_view method, std::string_view headers,
                      std::string_view versionToken, std::optional<int32_t> status) {
  if (!status) {
    return failedAt(answerStep(method), method,
                    brokenAnswer("no " + std::string(versionToken) + " status"));
  }
  const std::string reason = reasonPhrase(headers, versionToken);
  Failure failure =
      Failure::of(Failure::Kind::kStatus, "",
                  "status " + std::to_string(*status) + (reason.empty() ? "" : " " + reason));
  failure.status = *status;
  return failedAt(answerStep(method), method, std::move(failure));
}

}  // namespace pocketeye
