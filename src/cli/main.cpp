#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "base/command_line.h"
#include "base/log.h"
#include "base/translation.h"
#include "cli/cli_command.h"
#include "cli/cli_context.h"
#include "cli/cli_options.h"
#include "cli/events_command.h"
#include "cli/io_command.h"
#include "cli/io_set_command.h"
#include "cli/presets_command.h"
#include "cli/probe_command.h"
#include "cli/ptz_command.h"
#include "cli/record_command.h"
#include "cli/remember_command.h"
#include "cli/serve_command.h"
#include "cli/snapshot_command.h"
#include "cli/wall_command.h"
#include "cli/watch_command.h"
#include "media/decoder_log.h"
#include "store/settings.h"

using namespace pocketeye;

namespace {

constexpr const char* kProgram = "pocketeye-cli";
constexpr const char* kDescription = untranslated(
    "pocketeye-cli asks a ZAVO recorder what a logged-in user may ask and prints\n"
    "the answers as JSON on stdout.");
constexpr const char* kFooter = untranslated(
    "The options before the command: pocketeye-cli --help; those of a command:\n"
    "pocketeye-cli COMMAND --help. What each command prints, the exit statuses\n"
    "and the settings: man pocketeye-cli.");

// In the order the usage lists them; a new command is one more line.
std::vector<std::unique_ptr<CliCommand>> allCommands() {
  std::vector<std::unique_ptr<CliCommand>> commands;
  commands.push_back(std::make_unique<CProbeCommand>());
  commands.push_back(std::make_unique<CSnapshotCommand>());
  commands.push_back(std::make_unique<CPtzCommand>());
  commands.push_back(std::make_unique<CPresetsCommand>());
  commands.push_back(std::make_unique<CIoCommand>());
  commands.push_back(std::make_unique<CIoSetCommand>());
  commands.push_back(std::make_unique<CEventsCommand>());
  commands.push_back(std::make_unique<CWatchCommand>());
  commands.push_back(std::make_unique<CWallCommand>());
  commands.push_back(std::make_unique<CRecordCommand>());
  commands.push_back(std::make_unique<CServeCommand>());
  commands.push_back(std::make_unique<CRememberCommand>());
  return commands;
}

// A failure that is not one of how the program was called: the line alone, no usage hint.
int settingsOrFileError(const std::string& why) {
  std::cerr << kProgram << ": " << why << "\n";
  return CCommandLine::kExitUsage;
}

int runCommand(CliCommand& command, const CliOptions& options) {
  configureLog(kProgram, options.verbosity);
  const Settings settings = Settings::load(options.configFile);
  if (!setDeviceCodePage(settings.codePage())) {
    return settingsOrFileError(trf("the code page \"{0}\" is not known; {1}", settings.codePage(),
                                   settings.whereToSet(Settings::kCodePage)));
  }
  if (const auto decoderLog = settings.value(Settings::kDecoderLog)) {
    setDecoderLogPath(*decoderLog);
  }
  return command.run(CliContext{options, settings, std::cout, std::cerr});
}

}  // namespace

int main(int argc, char** argv) {
  CTranslation::start();
  CCommandLine commandLine(kProgram, std::string(kProgram) + " (pocketeye) " + POCKETEYE_VERSION,
                           tr(kDescription), tr(kFooter));
  CliOptions options;
  options.declare(commandLine.app());
  const std::vector<std::unique_ptr<CliCommand>> commands = allCommands();
  std::map<const CLI::App*, CliCommand*> commandOf;
  for (const std::unique_ptr<CliCommand>& command : commands) {
    commandOf[command->addTo(commandLine.app())] = command.get();
  }
  if (CliOptions::passwordArgument(argc, argv)) {
    return commandLine.usageError(
        trf("passwords are not taken from the command line: use --password-file FILE or {0}",
            CliOptions::kPasswordVariable));
  }
  if (const std::optional<int> exitStatus = commandLine.parse(argc, argv)) return *exitStatus;

  const CLI::App* chosen = commandLine.chosenCommand();
  if (chosen == nullptr) return commandLine.usageError(tr("no command given"));
  if (options.host.empty()) return commandLine.usageError(tr("--host is required"));
  try {
    return runCommand(*commandOf.at(chosen), options);
  } catch (const UsageError& error) {
    return settingsOrFileError(error.what());
  } catch (const SettingsError& error) {
    return settingsOrFileError(error.what());
  }
}
