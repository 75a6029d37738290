#pragma once

#include <optional>

#include "cli/cli_context.h"
#include "platform/font_service.h"
#include "protocol/session_controller.h"
#include "textsession/text_session.h"

namespace pocketeye {

// A whole session with the recorder the command line names: prepared, connected and logged
// out again when the object goes.
class CliSession {
 public:
  // The controller logs a connected session out when it goes.
  explicit CliSession(const CliContext& context);
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  // Connects; on failure prints {"login": CODE} and the reason, and gives the exit status.
  std::optional<int> connect();

  CSessionController& controller() { return controller_; }
  // The text session of the connection, or nothing.
  CTextSession* textSession();
  // The camera at the index; prints the error when there is none.
  CCamera* camera(std::size_t index);

 private:
  int refuseLogin(const std::string& why);

  const CliContext& context_;
  CFontService fonts_;
  CSessionController controller_;
};

}  // namespace pocketeye
