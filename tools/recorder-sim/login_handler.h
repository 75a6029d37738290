#pragma once

#include <optional>
#include <string>

#include "login_answer_builder.h"
#include "protocol/password_key.h"
#include "recorder_config.h"
#include "request_dispatcher.h"
#include "session_numbers.h"
#include "text_session_server.h"

namespace pocketeye::recorder_sim {

// USERLOGIN: the enciphered password follows the header block; a known user and password get
// a new session number, anything else User-Valid 0. When the recorder offers the pushed-text
// channel, the connection goes on as that channel.
class LoginHandler {
 public:
  static constexpr std::size_t kMaxPasswordBytes = 255;

  LoginHandler(const RecorderConfig& config, SessionNumbers& sessions);

  void handle(RequestContext& context);

 private:
  // Nothing when Password-Length is missing, not a plain decimal number, or too large.
  static std::optional<std::size_t> passwordLength(const ZaspRequest& request);
  std::string receivePassword(RequestContext& context, std::size_t length) const;
  void answerLogin(RequestContext& context, bool passwordValid,
                   const nlohmann::ordered_json& details);

  const RecorderConfig& config_;
  PasswordKey key_;  // checked when the configuration was read
  SessionNumbers& sessions_;
  LoginAnswerBuilder answers_;
  TextSessionServer textSession_;
};

}  // namespace pocketeye::recorder_sim
