#include "cli/cli_command.h"

#include "base/command_line.h"
#include "base/translation.h"

namespace pocketeye {

CLI::Option* addCameraIndex(CLI::App& command, std::size_t& index) {
  return command.add_option("INDEX", index, tr("camera, counted from 0 as probe lists them"))
      ->required()
      ->type_name("")
      ->check(CCommandLine::wholeNumber(kMaxCount));
}

CLI::Option* addSeconds(CLI::App& command, int64_t& seconds, int64_t byDefault) {
  return command
      .add_option("--seconds", seconds, trf("how long to play, {0} s when not given", byDefault))
      ->type_name("S")
      ->check(CCommandLine::wholeNumber(kMaxCount));
}

CLI::Option* addProfile(CLI::App& command, std::optional<std::string>& profile) {
  return command
      .add_option("--profile", profile, tr("Minimum (the default), Low or one the camera lists"))
      ->type_name("NAME");
}

CLI::Option* addReopenSeconds(CLI::App& command, int64_t& seconds, int64_t byDefault) {
  return command
      .add_option("--reopen-seconds", seconds,
                  trf("a lost stream opens again after R s ({0})", byDefault))
      ->type_name("R")
      ->check(CCommandLine::wholeNumber(kMaxCount, 1));
}

}  // namespace pocketeye
