#include "cli/probe_command.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/guid.h"
#include "platform/time_zone_record.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"
#include "protocol/server_version.h"

namespace pocketeye {

namespace {

std::string loginFailureText(int32_t result, const CliOptions& options) {
  const std::string recorder = options.host + ":" + std::to_string(options.port);
  if (result == kResultUserRefused)
    return "the recorder at " + recorder + " refused the user name or password";
  if (result == kResultNoConnection) {
    return "no connection to a recorder at " + recorder + ", or its answer could not be read";
  }
  return "the recorder at " + recorder + " answered the login with status " +
         std::to_string(result);
}

nlohmann::json describe(const ServerDescription& description) {
  ServerVersion version;
  version.setFrom(description.serverType, description.version);
  return {
      {"login", kResultOk},
      {"server",
       {{"type", version.type},
        {"version", version.versionText},
        {"major", version.major},
        {"minor", version.minor},
        {"build", version.build},
        {"revision", version.revision},
        {"atLeast32", version.atLeast32()}}},
      {"sessionNumber", description.sessionNumber},
      {"hasTextSession", description.hasTextSession},
      {"allowedChannels", description.allowedChannels},
      {"ioControl", description.ioControl},
      {"emap", description.emap},
  };
}

int refuse(std::ostream& out, std::ostream& err, const std::string& why) {
  out << nlohmann::json{{"login", nullptr}} << "\n";
  err << "pocketeye-cli: " << why << "\n";
  return kExitLoginFailed;
}

}  // namespace

int runProbe(const CliOptions& options, const Settings& settings, std::ostream& out,
             std::ostream& err) {
  const auto key = PasswordKey::fromText(settings.passwordKey());
  if (!key) {
    return refuse(out, err,
                  "no login without a passwordKey of 12 ASCII characters: " +
                      settings.whereToSet(Settings::kPasswordKey));
  }
  const std::string password = options.password();
  if (passwordTooLong(password)) {
    return refuse(out, err, "the password is longer than 255 bytes in the device code page");
  }

  CControlClient client;
  client.setPort(options.port);
  client.setClientGuid(newGuidText());
  ServerDescription description;
  description.timeZone = localTimeZoneRecord();
  const LoginRequest login{"zasp://" + options.host + "/", options.userName, password};
  const int32_t result = userLogin(client, login, *key, description, nullptr);
  if (result != kResultOk) {
    out << nlohmann::json{{"login", result}} << "\n";
    err << "pocketeye-cli: " << loginFailureText(result, options) << "\n";
    return result == kResultUserRefused ? kExitUserRefused : kExitLoginFailed;
  }
  out << describe(description) << "\n";
  return kExitOk;
}

}  // namespace pocketeye
