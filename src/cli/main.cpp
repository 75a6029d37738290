#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page.h"
#include "base/log.h"
#include "cli/camera_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/events_command.h"
#include "cli/io_commands.h"
#include "cli/probe_command.h"
#include "cli/remember_command.h"
#include "cli/wall_command.h"
#include "cli/watch_command.h"
#include "media/decoder_log.h"
#include "store/settings.h"

using namespace pocketeye;

namespace {

struct Command {
  std::string_view name;
  int (*run)(const CliContext& context);
};

constexpr Command kCommands[] = {
    {"probe", runProbe}, {"snapshot", runSnapshot}, {"ptz", runPtz},       {"presets", runPresets},
    {"io", runIo},       {"io-set", runIoSet},      {"events", runEvents}, {"watch", runWatch},
    {"wall", runWall},   {"remember", runRemember},
};

int usageError(const std::string& why) {
  std::cerr << "pocketeye-cli: " << why << "\n" << kCliUsage << "\n";
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const CliOptions options = CliOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    configureLog("pocketeye-cli", options.verbosity);
    const Settings settings = Settings::load(options.configFile);
    if (!setDeviceCodePage(settings.codePage())) {
      return usageError("the code page \"" + settings.codePage() + "\" is not known; " +
                        settings.whereToSet(Settings::kCodePage));
    }
    if (const auto decoderLog = settings.value(Settings::kDecoderLog)) {
      setDecoderLogPath(*decoderLog);
    }
    for (const Command& command : kCommands) {
      if (command.name == options.command) {
        return command.run(CliContext{options, settings, std::cout, std::cerr});
      }
    }
    return usageError("unknown command " + options.command);
  } catch (const UsageError& error) {
    return usageError(error.what());
  } catch (const SettingsError& error) {
    return usageError(error.what());
  }
}
