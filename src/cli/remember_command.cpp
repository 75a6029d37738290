#include "cli/remember_command.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "base/local_time.h"
#include "base/time.h"
#include "settings/server_list.h"

namespace pocketeye {

int runRemember(const CliContext& context) {
  const CliOptions& options = context.options;
  bool savePassword = false;
  for (const std::string& argument : options.commandArguments) {
    if (argument != "--save-password") throw UsageError("remember does not know " + argument);
    savePassword = true;
  }
  ServerEntry entry;
  entry.address = options.host;
  entry.port = options.port;
  entry.userName = options.userName;
  entry.password = savePassword ? options.password() : std::string();
  entry.savePassword = savePassword;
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
