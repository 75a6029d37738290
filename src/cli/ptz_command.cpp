#include "cli/ptz_command.h"

#include <ostream>

#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {

CLI::App* CPtzCommand::addTo(CLI::App& program) {
  CLI::App* command = program.add_subcommand("ptz", tr("sends a control WORD to a PTZ camera"));
  addCameraIndex(*command, cameraIndex_);
  command->add_option("WORD", word_, tr("TiltUp, PanLeft, Home, PanStop, \"PresetGo 3\", ..."))
      ->required()
      ->type_name("");
  return command;
}

int CPtzCommand::run(const CliContext& context) {
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CCamera* camera = session.camera(cameraIndex_);
  if (camera == nullptr) return kExitRequestFailed;
  const Outcome<void> sent = camera->ptzCommand(word_);
  context.out << nlohmann::json{{"camera", cameraIndex_}, {"word", word_}, {"ok", sent.ok()}}
              << "\n";
  if (!sent) {
    context.err << "pocketeye-cli: " << trf("the recorder did not take {0}", word_)
                << becauseOf(sent.failure()) << "\n";
  }
  return sent ? kExitOk : kExitRequestFailed;
}

}  // namespace pocketeye
