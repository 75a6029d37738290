#pragma once

#include <optional>
#include <string>

#include "app/session_place.h"
#include "media/channel_engine.h"
#include "protocol/session_controller.h"
#include "shell/desktop_notifier.h"
#include "textsession/text_session.h"

namespace pocketeye {

class CWindowSystem;
class Settings;

// The program on its screen: it owns the channel engine, the text session and the session
// controller, which it lends the text session, for the whole run, and loops between the login
// screen and the main screen. Logging out returns to the login screen; Exit, or closing either
// screen, ends the loop. A session lost with the setting relogin on returns to a login screen
// that logs in again by itself, and the main screen then comes back to the place the session
// was lost at.
class CClientApp {
 public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitCannotStart = 1;

  // The client GUID is made first: the session controller keeps it from its construction on.
  CClientApp(CWindowSystem& windows, const Settings& settings);
  // The session controller goes first (logging out a connected session), then the text session,
  // then the engine.
  ~CClientApp();
  CClientApp(const CClientApp&) = delete;
  CClientApp& operator=(const CClientApp&) = delete;

  // Checks that the skin decodes, then runs the loop; the program's exit status.
  int run();

  CChannelEngine& engine() { return engine_; }
  CSessionController& session() { return session_; }
  CTextSession& textSession() { return textSession_; }
  // This run's identity, sent with the login and every stream set-up.
  const std::string& clientGuid() const { return clientGuid_; }

 private:
  bool skinDecodes() const;
  // One round: the login screen, then the main screen; false when the user ended the program.
  bool loginAndWatch();
  void switchAudioOff();

  CWindowSystem& windows_;
  const Settings& settings_;
  const std::string clientGuid_;
  CChannelEngine engine_;
  CTextSession textSession_;
  CSessionController session_;
  std::optional<SessionPlace> resumeAt_;      // the place of a session lost the round before
  std::optional<CDesktopNotifier> notifier_;  // none with the notifications setting off
};

}  // namespace pocketeye
