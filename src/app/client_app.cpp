#include "app/client_app.h"

#include <cstdio>

#include "app/mobile_dlg.h"
#include "base/guid.h"
#include "gfx/png_image.h"
#include "store/settings.h"
#include "ui/login_dlg.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

// The first of the skin's images; it decodes when the others do.
constexpr int kProbeSkinImage = 1;

}  // namespace

CClientApp::CClientApp(CWindowSystem& windows, const Settings& settings)
    : windows_(windows),
      settings_(settings),
      clientGuid_(newGuidText()),
      engine_(windows, CStatusPictures::defaultFolders(settings)),
      textSession_(windows.fonts()),
      session_(clientGuid_, &textSession_) {
  engine_.setClientGuid(clientGuid_);
  if (settings.notifications()) notifier_.emplace();
}

CClientApp::~CClientApp() = default;

// Linux keeps the network up itself: there is no data connection to bring up before the loop.
int CClientApp::run() {
  if (!skinDecodes()) {
    std::fputs(
        "pocketeye: the built-in skin images cannot be decoded (is SDL2_image built with "
        "PNG support?)\n",
        stderr);
    return kExitCannotStart;
  }
  while (loginAndWatch()) {
  }
  return kExitOk;
}

// After the switches the screens posted to the session's thread, so that none of them turns the
// sound on again behind this one; nobody waits for it.
void CClientApp::switchAudioOff() {
  CChannelEngine& engine = engine_;
  if (!session_.post([&engine] { engine.selectAudioChannel(CChannelEngine::kNoAudioChannel); })) {
    engine_.selectAudioChannel(CChannelEngine::kNoAudioChannel);
  }
}

bool CClientApp::skinDecodes() const {
  return loadPngResource(kProbeSkinImage) != nullptr;
}

bool CClientApp::loginAndWatch() {
  {
    CLoginDlg login(session_, engine_, settings_);
    if (resumeAt_) login.logInAgainBySelf();
    // A dialog that cannot be made (-1) ends the program as Exit does, instead of going on
    // without a login.
    const int result = login.doModal();
    if (result == IDCANCEL || result < 0) return false;
  }
  engine_.startEngine();
  int result = IDCANCEL;
  {
    CMobileDlg main(session_, engine_, textSession_, settings_, notifier_ ? &*notifier_ : nullptr);
    if (resumeAt_) main.resumeAt(*resumeAt_);
    resumeAt_.reset();
    result = main.doModal();
    if (result == CMobileDlg::kLogInAgain) resumeAt_ = main.leftAt();
  }
  switchAudioOff();
  engine_.stopEngine();
  return result != IDCANCEL && result >= 0;
}

}  // namespace pocketeye
