#include "cli/presets_command.h"

#include <ostream>

#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {

CLI::App* CPresetsCommand::addTo(CLI::App& program) {
  CLI::App* command = program.add_subcommand("presets", tr("prints a camera's preset record"));
  addCameraIndex(*command, cameraIndex_);
  return command;
}

int CPresetsCommand::run(const CliContext& context) {
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(cameraIndex_);
  if (camera == nullptr) return kExitRequestFailed;
  if (const Outcome<void> fetched = camera->fetchPresets(); !fetched) {
    context.err << "pocketeye-cli: " << tr("the recorder gave no preset record")
                << becauseOf(fetched.failure()) << "\n";
    return kExitRequestFailed;
  }
  context.out << presetsJson(camera->presets(), camera->patrolFlags()) << "\n";
  return kExitOk;
}

}  // namespace pocketeye
