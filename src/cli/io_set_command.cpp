#include "cli/io_set_command.h"

#include <ostream>

#include "base/command_line.h"
#include "base/translation.h"
#include "cli/cli_json.h"
#include "cli/cli_session.h"

namespace pocketeye {
namespace {

// The state as a user types it, refused in the user's language like every other wrong word.
CLI::Validator onOrOff() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text == "on" || text == "off") return "";
        return trf("\"{0}\" is neither on nor off", text);
      },
      "", "on or off");
}

}  // namespace

CLI::App* CIoSetCommand::addTo(CLI::App& program) {
  CLI::App* command = program.add_subcommand("io-set", tr("switches an output on or off"));
  command->add_option("DEVICE", device_, tr("I/O device, counted from 0 as io lists them"))
      ->required()
      ->type_name("")
      ->check(CCommandLine::wholeNumber(kMaxCount));
  command->add_option("PIN", pin_, tr("the output's pin, as io lists it"))
      ->required()
      ->type_name("")
      ->check(CCommandLine::wholeNumber(kMaxCount));
  command->add_option("STATE", state_, tr("on or off"))
      ->required()
      ->type_name("")
      ->check(onOrOff());
  return command;
}

int CIoSetCommand::run(const CliContext& context) {
  CliSession session(context);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();
  if (device_ >= controller.ioDevices().size()) {
    context.err << "pocketeye-cli: " << trf("the recorder has no I/O device {0}", device_) << "\n";
    return kExitRequestFailed;
  }
  const Outcome<void> switched =
      controller.forceOutput(device_, static_cast<int32_t>(pin_), state_ == "on");
  context.out << nlohmann::json{{"ok", switched.ok()}} << "\n";
  if (!switched) {
    context.err << "pocketeye-cli: " << tr("the recorder did not switch the output")
                << becauseOf(switched.failure()) << "\n";
  }
  return switched ? kExitOk : kExitRequestFailed;
}

}  // namespace pocketeye
