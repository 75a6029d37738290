#include "cli/io_commands.h"

#include <ostream>

#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {

namespace {

bool onOffArgument(const CliOptions& options) {
  if (options.commandArguments.size() < 3 ||
      (options.commandArguments[2] != "on" && options.commandArguments[2] != "off")) {
    throw UsageError("io-set needs on or off after DEVICE and PIN");
  }
  return options.commandArguments[2] == "on";
}

}  // namespace

int runIo(const CliContext& context) {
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
    context.err << "pocketeye-cli: some devices did not report their pins" << failure << "\n";
  }
  return allAnswered ? kExitOk : kExitRequestFailed;
}

int runIoSet(const CliContext& context) {
  const std::size_t device = context.options.indexArgument(0, "a DEVICE index");
  const std::size_t pin = context.options.indexArgument(1, "a PIN number");
  const bool on = onOffArgument(context.options);
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();
  if (device >= controller.ioDevices().size()) {
    context.err << "pocketeye-cli: the recorder has no I/O device " << device << "\n";
    return kExitRequestFailed;
  }
  const Outcome<void> switched = controller.forceOutput(device, static_cast<int32_t>(pin), on);
  context.out << nlohmann::json{{"ok", switched.ok()}} << "\n";
  if (!switched) {
    context.err << "pocketeye-cli: the recorder did not switch the output"
                << becauseOf(switched.failure()) << "\n";
  }
  return switched ? kExitOk : kExitRequestFailed;
}

}  // namespace pocketeye
