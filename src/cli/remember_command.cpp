#include "cli/remember_command.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "base/local_time.h"
#include "base/time.h"
#include "base/translation.h"
#include "settings/server_list.h"

namespace pocketeye {

CLI::App* CRememberCommand::addTo(CLI::App& program) {
  CLI::App* command =
      program.add_subcommand("remember", tr("puts the recorder first in the client's list"));
  command->add_flag("--save-password", savePassword_,
                    tr("stores the password too, in the keyring"));
  return command;
}

int CRememberCommand::run(const CliContext& context) {
  const CliOptions& options = context.options;
  std::optional<std::string> password;
  if (savePassword_) {
    password = options.password();
    if (!password) {
      context.err << "pocketeye-cli: " << tr(kNoPasswordGiven) << "\n";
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
    context.err << "pocketeye-cli: " << trf("cannot {0}", failure.describe()) << "\n";
    return kExitRequestFailed;
  }
  if (const auto& notice = servers.keyringNotice())
    context.err << "pocketeye-cli: " << *notice << "\n";
  context.out << nlohmann::json{{"remembered",
                                 {{"address", entry.address},
                                  {"port", entry.port},
                                  {"userName", entry.userName},
                                  {"savePassword", entry.savePassword}}}}
              << "\n";
  return kExitOk;
}

}  // namespace pocketeye
