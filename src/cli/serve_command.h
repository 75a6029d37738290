#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/cli_command.h"
#include "cli/serve_options.h"

namespace pocketeye {

// serve [--listen ADDRESS:PORT] [--profile NAME] [--auth-file FILE] [--reopen-seconds R]:
// logs in once and offers every camera of the recorder as a standard RTSP stream until Ctrl+C
// or a kick.
class CServeCommand : public CliCommand {
 public:
  static constexpr int64_t kDefaultReopenSeconds = 15;  // as the client's main screen

  CLI::App* addTo(CLI::App& program) override;
  int run(const CliContext& context) override;

 private:
  std::string listen_ = ServeOptions::kDefaultListen;
  std::optional<std::string> profile_;
  std::optional<std::string> authFile_;
  int64_t reopenSeconds_ = kDefaultReopenSeconds;
};

}  // namespace pocketeye
