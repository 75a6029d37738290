#include "login_handler.h"

#include <algorithm>
#include <vector>

#include "base/code_page.h"
#include "connection_gone.h"
#include "net/tcp_socket.h"
#include "protocol/framing.h"
#include "protocol/rc4.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kBadRequest = 400;
constexpr uint32_t kPasswordReceiveTimeoutMs = 5000;

bool isPlainDecimal(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

nlohmann::ordered_json loginDetails(const ZaspRequest& request, bool passwordValid) {
  const auto length = request.header("Password-Length");
  nlohmann::ordered_json details = nlohmann::ordered_json::object();
  const auto number = length ? parseDecimalInt(*length) : std::nullopt;
  details["passwordLength"] = number ? nlohmann::ordered_json(*number) : nullptr;
  details["passwordValid"] = passwordValid;
  return details;
}

}  // namespace

LoginHandler::LoginHandler(const RecorderConfig& config, SessionNumbers& sessions)
    : config_(config),
      key_(*PasswordKey::fromText(config.passwordKey)),
      sessions_(sessions),
      answers_(config),
      textSession_(config.textSession) {}

void LoginHandler::handle(RequestContext& context) {
  const ZaspRequest& request = context.request();
  const auto length = passwordLength(request);
  if (!length) {
    return context.answer(ZaspAnswer(kVersion1Token, kBadRequest), loginDetails(request, false));
  }
  std::string password;
  try {
    password = receivePassword(context, *length);
  } catch (const ConnectionGone&) {
    return context.leaveUnanswered(loginDetails(request, false));
  }
  const bool valid = config_.acceptsUser(request.header("Username").value_or(""), password);
  const auto details = loginDetails(request, valid);
  if (!context.waitUnlessStopping(config_.login.stallMs)) return context.leaveUnanswered(details);
  answerLogin(context, valid, details);
}

std::optional<std::size_t> LoginHandler::passwordLength(const ZaspRequest& request) {
  const auto text = request.header("Password-Length");
  // More digits than this are far past the bound, and would not fit the conversion.
  constexpr std::size_t kMaxDigits = 9;
  if (!text || !isPlainDecimal(*text) || text->size() > kMaxDigits) return std::nullopt;
  const auto length = static_cast<std::size_t>(std::stoul(*text));
  if (length > kMaxPasswordBytes) return std::nullopt;
  return length;
}

std::string LoginHandler::receivePassword(RequestContext& context, std::size_t length) const {
  std::vector<uint8_t> bytes(length);
  receiveOrEnd(context.socket(), bytes, kPasswordReceiveTimeoutMs);
  rc4Transform(key_.bytes(), bytes);
  return fromDeviceText(std::string(bytes.begin(), bytes.end()));
}

void LoginHandler::answerLogin(RequestContext& context, bool passwordValid,
                               const nlohmann::ordered_json& details) {
  const bool describes = answers_.describesRecorder();
  const uint32_t session = describes && passwordValid ? sessions_.issue() : 0;
  context.answer(answers_.build(passwordValid, session), details);
  // Only a described recorder can offer the pushed-text channel; the client then keeps the
  // connection, refused or not, and closes it when it is done.
  if (describes && config_.hasTextSession != 0) textSession_.serve(context, session, passwordValid);
}

}  // namespace pocketeye::recorder_sim
