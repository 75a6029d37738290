#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/probe_command.h"
#include "platform/code_page.h"
#include "platform/settings.h"

using namespace pocketeye;

namespace {

int usageError(const std::string& why) {
  std::cerr << "pocketeye-cli: " << why << "\n" << kCliUsage << "\n";
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const CliOptions options = CliOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    const Settings settings = Settings::load(options.configFile);
    if (!setDeviceCodePage(settings.codePage())) {
      return usageError("the code page \"" + settings.codePage() + "\" is not known; " +
                        settings.whereToSet(Settings::kCodePage));
    }
    if (options.command == "probe") return runProbe(options, settings, std::cout, std::cerr);
    return usageError("unknown command " + options.command);
  } catch (const UsageError& error) {
    return usageError(error.what());
  } catch (const SettingsError& error) {
    return usageError(error.what());
  }
}
