#pragma once

#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "gfx/font_service.h"
#include "protocol/answer_wait_notice.h"
#include "protocol/session_controller.h"
#include "textsession/text_session.h"

namespace pocketeye {

class SignalStop;

// A whole session with the recorder the command line names: prepared, connected and logged
// out again when the object goes. It owns the text session it lends the controller. While it
// lives, an answer the recorder keeps this thread waiting for more than 5 seconds is said on
// stderr ("waiting for 192.0.2.10:5150 to answer USERLOGIN ...").
class CliSession {
 public:
  // The controller logs a connected session out when it goes. With a stop, Ctrl+C during the
  // login ends it at once.
  explicit CliSession(const CliContext& context, SignalStop* stop = nullptr);
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  // Connects; on failure prints {"login": CODE} and the reason, and gives the exit status.
  // Without a password nothing is sent: {"login": null}, the reason and kExitUsage. A stop during
  // the login logs out a session that was opened, prints {"login": CODE, "stopped": true} and
  // gives kExitStopped.
  std::optional<int> connect();
  // Ends the session after a stop that came while the command worked: logs out (a second
  // Ctrl+C ends that too), says so and gives kExitStopped.
  int stopped(const std::string& during);

  CSessionController& controller() { return controller_; }
  CTextSession& textSession() { return textSession_; }
  // The camera at the index; prints the error when there is none.
  CCamera* camera(std::size_t index);
  // The camera at the index with its stream set to the profile, the client's own "Minimum"
  // without one. A profile that is neither the camera's nor the client's own ("Minimum", "Low")
  // is refused with the list of those it may be.
  CCamera* cameraWithProfile(std::size_t index, const std::optional<std::string>& profile);

 private:
  // Prints {"login": null} and the reason: nothing was sent.
  int refuseLogin(const std::string& why, int exitStatus = kExitLoginFailed);
  std::string loginFailureText(const Failure& failure) const;

  const CliContext& context_;
  SignalStop* stop_;
  CAnswerWaitNotice waitNotice_;
  CFontService fonts_;
  CTextSession textSession_;
  CSessionController controller_;
};

// ": <why>", as a command's error line ends with the cause of a failed request.
std::string becauseOf(const Failure& failure);

}  // namespace pocketeye
