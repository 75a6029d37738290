#include "cli/probe_command.h"

#include <ostream>

#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {

CLI::App* CProbeCommand::addTo(CLI::App& program) {
  return program.add_subcommand("probe", tr("the recorder, its cameras and I/O devices"));
}

int CProbeCommand::run(const CliContext& context) {
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();
  // The login hands its connection to the text session only when the recorder offers one.
  const bool textSessionOffered =
      session.textSession().textThreadState() != TextSessionHandOver::ThreadState::kNeverRun;
  const nlohmann::json result = {
      {"login", controller.lastResult()},
      {"server", serverJson(controller.serverVersion())},
      {"sessionNumber", controller.sessionNumber()},
      {"hasTextSession", textSessionOffered ? 1 : 0},
      {"allowedChannels", controller.allowedChannels()},
      {"ioControl", controller.ioControl()},
      {"emap", controller.emap()},
      {"cameras", camerasJson(controller)},
      {"ioDevices", ioDevicesJson(controller.ioDevices(), controller.pinLists(), false)},
  };
  // The description is printed whether the recorder acknowledges the logout or not.
  static_cast<void>(controller.logout());
  context.out << result << "\n";
  return kExitOk;
}

}  // namespace pocketeye
