#include "cli/cli_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/guid.h"
#include "base/translation.h"
#include "cli/signal_stop.h"
#include "net/cancel_scope.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"
#include "store/password_key_store.h"

namespace pocketeye {

namespace {

constexpr auto kAnswerWaitNoticeDelay = std::chrono::seconds(5);
// The stream profiles every recorder serves, since the client itself plays them.
constexpr std::array<const char*, 2> kClientProfiles = {"Minimum", "Low"};

// The stop's handle ends every socket wait of this thread while the scope lives.
std::optional<CCancelScope> cancelScopeOf(SignalStop* stop) {
  if (stop == nullptr) return std::nullopt;
  return std::optional<CCancelScope>(std::in_place, stop->handle());
}

}  // namespace

CliSession::CliSession(const CliContext& context, SignalStop* stop)
    : context_(context),
      stop_(stop),
      waitNotice_(kAnswerWaitNoticeDelay,
                  [&err = context.err](const std::string& recorder, const std::string& method) {
                    err << "pocketeye-cli: " +
                               trf("waiting for {0} to answer {1} ...", recorder, method) + "\n";
                  }),
      textSession_(fonts_),
      controller_(newGuidText(), &textSession_) {}

std::optional<int> CliSession::connect() {
  const std::optional<std::string> password = context_.options.password();
  if (!password) return refuseLogin(tr(kNoPasswordGiven), kExitUsage);
  if (passwordTooLong(*password)) {
    return refuseLogin(tr("the password is longer than 255 bytes in the device code page"));
  }
  const CPasswordKeyStore::Found passwordKey = CPasswordKeyStore(context_.settings).find();
  controller_.prepare(context_.options.host, context_.options.port, context_.options.userName,
                      *password, PasswordKey::fromText(passwordKey.key.value_or("")));
  Outcome<void> connected = Failure();
  {
    const auto cancel = cancelScopeOf(stop_);
    connected = controller_.connect();
  }
  const int32_t result = loginResult(connected);
  if (stop_ != nullptr && stop_->requested()) {
    context_.out << nlohmann::json{{"login", result}, {"stopped", true}} << "\n";
    return stopped(tr("the login"));
  }
  if (controller_.missingPasswordKey()) {
    return refuseLogin(trf("no login without a passwordKey of 12 ASCII characters: {0}",
                           context_.settings.whereToSet(Settings::kPasswordKey)) +
                       (passwordKey.notice ? " (" + *passwordKey.notice + ")" : ""));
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
  context_.err << "pocketeye-cli: " << trf("stopped during {0}", during) << "\n";
  return kExitStopped;
}

std::string becauseOf(const Failure& failure) {
  return failure.empty() ? "" : ": " + failure.describe();
}

std::string CliSession::loginFailureText(const Failure& failure) const {
  const std::string recorder = context_.options.host + ":" + std::to_string(context_.options.port);
  const int32_t result = loginResult(failure);
  if (result == kResultUserRefused) {
    // The password goes out enciphered under the key: with another key than the recorder's it
    // arrives as another password.
    return trf(
        "the recorder at {0} refused the user name or password; a passwordKey other than the "
        "recorder's gets the same answer ({1})",
        recorder, context_.settings.whereToSet(Settings::kPasswordKey));
  }
  if (result != kResultNoConnection) {
    return trf("the recorder at {0} answered the login with {1}", recorder,
               failure.text.empty() ? trf("status {0}", result) : failure.text);
  }
  // A connect or resolve step names the address itself.
  const bool namesTheRecorder = failure.step.find(context_.options.host) != std::string::npos;
  return namesTheRecorder ? trf("no login: {0}", failure.describe())
                          : trf("no login to {0}: {1}", recorder, failure.describe());
}

int CliSession::refuseLogin(const std::string& why, int exitStatus) {
  context_.out << nlohmann::json{{"login", nullptr}} << "\n";
  context_.err << "pocketeye-cli: " << why << "\n";
  return exitStatus;
}

CCamera* CliSession::camera(std::size_t index) {
  if (index < controller_.cameraCount()) return controller_.camera(index);
  context_.err << "pocketeye-cli: "
               << trf("the recorder has no camera {0} (it has {1})", index,
                      controller_.cameraCount())
               << "\n";
  return nullptr;
}

CCamera* CliSession::cameraWithProfile(std::size_t index,
                                       const std::optional<std::string>& profile) {
  CCamera* found = camera(index);
  if (found == nullptr) return nullptr;
  const std::string chosen = profile.value_or(kClientProfiles.front());
  std::vector<std::string> offered(kClientProfiles.begin(), kClientProfiles.end());
  for (const StreamProfile& listed : found->profiles())
    offered.push_back(listed.name);
  if (std::ranges::find(offered, chosen) == offered.end()) {
    std::string names;
    for (const std::string& name : offered)
      names += (names.empty() ? "\"" : ", \"") + name + "\"";
    context_.err << "pocketeye-cli: "
                 << trf("camera {0} has no profile \"{1}\"; its profiles: {2}", index, chosen,
                        names)
                 << "\n";
    return nullptr;
  }
  found->selectProfile(chosen, 0);
  return found;
}

}  // namespace pocketeye
