#include "cli/remember_command.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "base/local_time.h"
#include "base/time.h"
#include "settings/server_list.h"

namespace pocketeye {

CLI::App* CRememberCommand::addTo(CLI::App& program) {
  CLI::App* command =
      program.add_subcommand("remember", "puts the recorder first in the client's list");
  command->add_flag("--save-password", savePassword_, "stores the password too, enciphered");
  return command;
}

int CRememberCommand::run(const CliContext& context) {
  const CliOptions& options = context.options;
  std::optional<std::string> password;
  if (savePassword_) {
    password = options.password();
    if (!password) {
      context.err << "pocketeye-cli: " << kNoPasswordGiven << "\n";
      return kExitUsage;
    }
  }
  ServerEntry entry;
  entry.address = options.host;
  entry.port = options.port;
  entry.userName = options.userName;
  entry.password = password.value_or("");
  entry.savePassword = savePassword_;
  entry.lastTick = timeGetTime();
  entry.lastTime = localTimeNow();

  ServerList servers;
  servers.loadServerList();
  servers.recordServer(entry);
  if (const Failure failure = servers.saveServerList(); !failure.empty()) {
    context.err << "pocketeye-cli: cannot " << failure.describe() << "\n";
    return kExitRequestFailed;
  }
  context.out << nlohmann::json{{"remembered",
                                 {{"address", entry.address},
                                  {"port", entry.port},
                                  {"userName", entry.userName},
                                  {"savePassword", entry.savePassword}}}}
              << "\n";
  return kExitOk;
}

}  // namespace pocketeye
