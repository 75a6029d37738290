#include "cli/io_command.h"

#include <ostream>

#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {

CLI::App* CIoCommand::addTo(CLI::App& program) {
  return program.add_subcommand("io", tr("the I/O devices and their pins, each 0 or 1"));
}

int CIoCommand::run(const CliContext& context) {
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();
  bool allAnswered = true;
  std::string failure;
  const std::size_t deviceCount = controller.ioDevices().size();
  for (std::size_t device = 0; device < deviceCount; ++device) {
    const Outcome<PinMasks> masks = controller.queryPinState(device);
    if (masks) continue;
    allAnswered = false;
    failure = becauseOf(masks.failure());
  }
  controller.buildPinLists();
  context.out << nlohmann::json{{"ioDevices", ioDevicesJson(controller.ioDevices(),
                                                            controller.pinLists(), true)}}
              << "\n";
  if (!allAnswered) {
    context.err << "pocketeye-cli: " << tr("some devices did not report their pins") << failure
                << "\n";
  }
  return allAnswered ? kExitOk : kExitRequestFailed;
}

}  // namespace pocketeye
