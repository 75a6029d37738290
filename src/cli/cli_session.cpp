#include "cli/cli_session.h"

#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "base/guid.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"

namespace pocketeye {

namespace {

// The stop's handle ends every socket wait of this thread while the scope lives.
std::optional<CCancelScope> cancelScopeOf(SignalStop* stop) {
  if (stop == nullptr) return std::nullopt;
  return std::optional<CCancelScope>(std::in_place, stop->handle());
}

}  // namespace

CliSession::CliSession(const CliContext& context, SignalStop* stop)
    : context_(context),
      stop_(stop),
      textSession_(fonts_),
      controller_(newGuidText(), &textSession_) {}

std::optional<int> CliSession::connect() {
  const std::string password = context_.options.password();
  if (passwordTooLong(password)) {
    return refuseLogin("the password is longer than 255 bytes in the device code page");
  }
  controller_.prepare(context_.options.host, context_.options.port, context_.options.userName,
                      password, PasswordKey::fromText(context_.settings.passwordKey()));
  Outcome<void> connected = Failure();
  {
    const auto cancel = cancelScopeOf(stop_);
    connected = controller_.connect();
  }
  const int32_t result = loginResult(connected);
  if (stop_ != nullptr && stop_->requested()) {
    context_.out << nlohmann::json{{"login", result}, {"stopped", true}} << "\n";
    return stopped("the login");
  }
  if (controller_.missingPasswordKey()) {
    return refuseLogin("no login without a passwordKey of 12 ASCII characters: " +
                       context_.settings.whereToSet(Settings::kPasswordKey));
  }
  if (connected) return std::nullopt;
  context_.out << nlohmann::json{{"login", result}} << "\n";
  context_.err << "pocketeye-cli: " << loginFailureText(connected.failure()) << "\n";
  return result == kResultUserRefused ? kExitUserRefused : kExitLoginFailed;
}

int CliSession::stopped(const std::string& during) {
  {
    const auto cancel = cancelScopeOf(stop_);
    static_cast<void>(controller_.logout());
  }
  context_.err << "pocketeye-cli: stopped during " << during << "\n";
  return kExitStopped;
}

std::string becauseOf(const Failure& failure) {
  return failure.empty() ? "" : ": " + failure.describe();
}

std::string CliSession::loginFailureText(const Failure& failure) const {
  const std::string recorder = context_.options.host + ":" + std::to_string(context_.options.port);
  const int32_t result = loginResult(failure);
  if (result == kResultUserRefused) {
    return "the recorder at " + recorder + " refused the user name or password";
  }
  if (result != kResultNoConnection) {
    return "the recorder at " + recorder + " answered the login with " +
           (failure.text.empty() ? "status " + std::to_string(result) : failure.text);
  }
  // A connect or resolve step names the address itself.
  const bool namesTheRecorder = failure.step.find(context_.options.host) != std::string::npos;
  return (namesTheRecorder ? "no login: " : "no login to " + recorder + ": ") + failure.describe();
}

int CliSession::refuseLogin(const std::string& why) {
  context_.out << nlohmann::json{{"login", nullptr}} << "\n";
  context_.err << "pocketeye-cli: " << why << "\n";
  return kExitLoginFailed;
}

CCamera* CliSession::camera(std::size_t index) {
  if (index < controller_.cameraCount()) return controller_.camera(index);
  context_.err << "pocketeye-cli: the recorder has no camera " << index << " (it has "
               << controller_.cameraCount() << ")\n";
  return nullptr;
}

}  // namespace pocketeye
