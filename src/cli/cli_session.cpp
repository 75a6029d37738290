#include "cli/cli_session.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/guid.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"

namespace pocketeye {

namespace {

std::string loginFailureText(int32_t result, const CliOptions& options) {
  const std::string recorder = options.host + ":" + std::to_string(options.port);
  if (result == kResultUserRefused) {
    return "the recorder at " + recorder + " refused the user name or password";
  }
  if (result == kResultNoConnection) {
    return "no connection to a recorder at " + recorder + ", or its answer could not be read";
  }
  return "the recorder at " + recorder + " answered the login with status " +
         std::to_string(result);
}

}  // namespace

CliSession::CliSession(const CliContext& context)
    : context_(context),
      controller_(newGuidText(), [this] { return std::make_unique<CTextSession>(fonts_); }) {}

std::optional<int> CliSession::connect() {
  const std::string password = context_.options.password();
  if (passwordTooLong(password)) {
    return refuseLogin("the password is longer than 255 bytes in the device code page");
  }
  controller_.prepare(context_.options.host, context_.options.port, context_.options.userName,
                      password, PasswordKey::fromText(context_.settings.passwordKey()));
  const int32_t result = controller_.connect();
  if (controller_.missingPasswordKey()) {
    return refuseLogin("no login without a passwordKey of 12 ASCII characters: " +
                       context_.settings.whereToSet(Settings::kPasswordKey));
  }
  if (result == kResultOk) return std::nullopt;
  context_.out << nlohmann::json{{"login", result}} << "\n";
  context_.err << "pocketeye-cli: " << loginFailureText(result, context_.options) << "\n";
  return result == kResultUserRefused ? kExitUserRefused : kExitLoginFailed;
}

int CliSession::refuseLogin(const std::string& why) {
  context_.out << nlohmann::json{{"login", nullptr}} << "\n";
  context_.err << "pocketeye-cli: " << why << "\n";
  return kExitLoginFailed;
}

CTextSession* CliSession::textSession() {
  // Every text session of this controller comes from the factory above.
  return dynamic_cast<CTextSession*>(controller_.textSession());
}

CCamera* CliSession::camera(std::size_t index) {
  if (index < controller_.cameraCount()) return controller_.camera(index);
  context_.err << "pocketeye-cli: the recorder has no camera " << index << " (it has "
               << controller_.cameraCount() << ")\n";
  return nullptr;
}

}  // namespace pocketeye
