#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "settings/server_list.h"
#include "store/password_key_store.h"
#include "ui/image_button.h"
#include "ui/size_aware_dlg.h"
#include "ui/transparent_static.h"

namespace pocketeye {

class CChannelEngine;
class CSessionController;
class Settings;

// The first screen: the recorder's address, port, user name and password, filled from the most
// recent of the recorders the user connected to. Connect logs the session in, starts the fetch
// of every camera's first picture (the channel engine shows the status picture until it comes)
// and ends with IDOK; Exit (or closing the window)
// ends with IDCANCEL. The list of recorders is written back as the dialog ends, also after a
// connect that failed; what could not be stored is told then. Without a password key set
// anywhere Connect first asks for it (CPasswordKeyDlg) and keeps it.
class CLoginDlg : public CSizeAwareDlg {
 public:
  static constexpr int kPortraitTemplate = 131;
  static constexpr int kLandscapeTemplate = 133;
  static constexpr int kBackgroundBitmap = 481;
  static constexpr uint32_t kFullScreenFlags = 12;

  static constexpr int kAddressId = 1104;
  static constexpr int kPortId = 1009;
  static constexpr int kUserNameId = 1010;
  static constexpr int kPasswordId = 1011;
  static constexpr int kRememberId = 1005;
  static constexpr int kConnectId = 1006;
  static constexpr int kExitId = 1007;

  static constexpr int kLoginDeniedText = 480;
  static constexpr int kErrorCaption = 482;

  static constexpr uintptr_t kLogInAgainTimer = 1;
  static constexpr uint32_t kFirstLogInAgainMs = 1000;
  static constexpr uint32_t kLongestLogInAgainMs = 60000;

  CLoginDlg(CSessionController& session, CChannelEngine& engine, const Settings& settings);
  ~CLoginDlg() override;

  const ServerList& serverList() const { return servers_; }

  // Before the dialog runs: it logs the session in again by itself with what it was prepared
  // with, after 1 s and then, while the recorder does not answer, after 2, 4 ... up to 60 s
  // between attempts, the window's title telling when; a recorder that answers but refuses, or
  // the user's own Connect or Exit, ends the attempts.
  void logInAgainBySelf() { loggingInAgain_ = true; }
  bool loggingInAgain() const { return loggingInAgain_; }
  // Before the next attempt.
  uint32_t logInAgainDelayMs() const { return logInAgainDelayMs_; }

  // The box's text for a login that failed so.
  static std::string loginDeniedText(const Failure& failure);

 protected:
  bool onInitDialog() override;
  bool onCommand(WParam wParam, LParam lParam) override;
  // Enter in any field of the form presses Connect (the keys themselves take it on a key).
  void onOK() override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  void onTimer(uintptr_t id) override;

 private:
  struct Form {
    std::string address;
    std::string port;
    std::string userName;
    std::string password;
    bool remember = false;
  };

  void loadSkin();
  void fillFormFromList();
  Form readForm() const;
  void writeForm(const Form& form);
  void connect();
  std::optional<Outcome<void>> connectWhilePainting();
  std::optional<std::string> passwordKeyForLogin();
  void tellKeyring(const std::optional<std::string>& notice);
  // Stores the list, then ends the dialog.
  void endWithList(int result);
  void storeServerList();
  // The failure says why, when the recorder did not answer.
  void showConnectFailure(bool passwordKeyMissing, const Failure& failure);
  void handSnapshotsToEngine();
  void scheduleLogInAgain(uint32_t delayMs);
  void logInAgain();
  void stopLoggingInAgain();

  CSessionController& session_;
  CChannelEngine& engine_;
  const Settings& settings_;
  ServerList servers_;
  CPasswordKeyStore passwordKeys_;
  bool listLoaded_ = false;
  bool listStored_ = false;
  std::array<CImageButton, 3> buttons_;  // connect, exit, remember
  std::array<CTransparentStatic, 5> labels_;
  bool loggingInAgain_ = false;
  uint32_t logInAgainDelayMs_ = kFirstLogInAgainMs;
  std::string caption_;
};

// A port as the platform's _wtol reads it: optional blanks and sign, then the leading digits;
// 0 without digits. Beyond the range of an int it stops at the range's end.
int leadingNumber(const std::string& text);

}  // namespace pocketeye
