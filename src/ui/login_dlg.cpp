#include "ui/login_dlg.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/log.h"
#include "base/time.h"
#include "base/translation.h"
#include "controls/message_box.h"
#include "media/channel_engine.h"
#include "net/socket_error.h"
#include "protocol/password_key.h"
#include "protocol/recorder_port.h"
#include "protocol/session_controller.h"
#include "resources/resource_table.h"
#include "store/settings.h"
#include "ui/password_key_dlg.h"
#include "ui/pending_answer.h"
#include "windowing/ui_trace.h"
#include "windowing/wait_cursor.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr int kHighestPort = 65535;

constexpr std::array<int, 5> kLabelIds{1090, 1091, 1092, 1094, 1095};

struct ButtonSkin {
  int id;
  std::array<uint16_t, 4> normal;  // normal, focus, pressed, disabled
};

constexpr std::array<ButtonSkin, 3> kButtonSkins{{
    {CLoginDlg::kConnectId, {1, 489, 488, 487}},     // login_login_btn_allow
    {CLoginDlg::kExitId, {494, 493, 492, 491}},      // login_login_btn_deny
    {CLoginDlg::kRememberId, {498, 497, 496, 495}},  // login_cheak_box
}};
constexpr std::array<uint16_t, 4> kRememberChecked{502, 501, 500, 499};  // login_cheak_box_y

// left, right, up, down; portrait first, then landscape.
constexpr NavigationEntry kNavigation[] = {
    {CLoginDlg::kAddressId, NAV_SWALLOW, NAV_SWALLOW, CLoginDlg::kAddressId, CLoginDlg::kPortId},
    {CLoginDlg::kPortId, NAV_SWALLOW, NAV_SWALLOW, CLoginDlg::kAddressId, CLoginDlg::kUserNameId},
    {CLoginDlg::kUserNameId, NAV_SWALLOW, NAV_SWALLOW, CLoginDlg::kPortId, CLoginDlg::kPasswordId},
    {CLoginDlg::kPasswordId, NAV_SWALLOW, NAV_SWALLOW, CLoginDlg::kUserNameId,
     CLoginDlg::kRememberId},
    {CLoginDlg::kRememberId, NAV_SWALLOW, NAV_SWALLOW, CLoginDlg::kPasswordId,
     CLoginDlg::kConnectId},
    {CLoginDlg::kConnectId, NAV_SWALLOW, CLoginDlg::kExitId, CLoginDlg::kRememberId, NAV_SWALLOW},
    {CLoginDlg::kExitId, CLoginDlg::kConnectId, NAV_SWALLOW, CLoginDlg::kRememberId, NAV_SWALLOW},

    {CLoginDlg::kAddressId, NAV_SWALLOW, CLoginDlg::kConnectId, CLoginDlg::kAddressId,
     CLoginDlg::kPortId},
    {CLoginDlg::kPortId, NAV_SWALLOW, CLoginDlg::kConnectId, CLoginDlg::kAddressId,
     CLoginDlg::kUserNameId},
    {CLoginDlg::kUserNameId, NAV_SWALLOW, CLoginDlg::kConnectId, CLoginDlg::kPortId,
     CLoginDlg::kPasswordId},
    {CLoginDlg::kPasswordId, NAV_SWALLOW, CLoginDlg::kConnectId, CLoginDlg::kUserNameId,
     CLoginDlg::kRememberId},
    {CLoginDlg::kRememberId, NAV_SWALLOW, CLoginDlg::kConnectId, CLoginDlg::kPasswordId,
     NAV_SWALLOW},
    {CLoginDlg::kConnectId, CLoginDlg::kAddressId, NAV_SWALLOW, CLoginDlg::kConnectId,
     CLoginDlg::kExitId},
    {CLoginDlg::kExitId, CLoginDlg::kAddressId, NAV_SWALLOW, CLoginDlg::kConnectId,
     CLoginDlg::kExitId},
};

std::string resourceString(int number) {
  return std::string(findString(number).value_or(""));
}

}  // namespace

int leadingNumber(const std::string& text) {
  std::size_t at = text.find_first_not_of(" \t\r\n\v\f");
  if (at == std::string::npos) return 0;
  const bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{INT_MAX} + 1);
  value = negative ? -value : value;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

CLoginDlg::CLoginDlg(CSessionController& session, CChannelEngine& engine, const Settings& settings)
    : CSizeAwareDlg(kPortraitTemplate),
      session_(session),
      engine_(engine),
      settings_(settings),
      passwordKeys_(settings) {
  setTemplates(kPortraitTemplate, kLandscapeTemplate);
  setBackground(kBackgroundBitmap, kStretchBackground);
  setFullScreenFlags(kFullScreenFlags);
  setScrollable(true);
  setKeyNavigation(true);
}

// A dialog that did not end by its own hand (the program was asked to quit) stores the list
// here, where no window is left to tell of a failure.
CLoginDlg::~CLoginDlg() {
  if (listLoaded_ && !listStored_) {
    if (const Failure failure = servers_.saveServerList(); !failure.empty())
      logWarning("ui", "cannot ", failure.describe());
    if (const auto& notice = servers_.keyringNotice()) logWarning("ui", *notice);
  }
  destroyWindow();
}

bool CLoginDlg::onInitDialog() {
  const bool focusFirst = CSizeAwareDlg::onInitDialog();
  // Without its menu bar the dialog opens bare, as the shell leaves it.
  if (!createEmptyMenuBar()) return focusFirst;
  servers_.loadServerList();
  listLoaded_ = true;
  tellKeyring(servers_.keyringNotice());
  fillFormFromList();
  loadSkin();
  loadNavigationTable(kNavigation);
  caption_ = windowText();
  if (loggingInAgain_) scheduleLogInAgain(kFirstLogInAgainMs);
  return focusFirst;
}

void CLoginDlg::loadSkin() {
  for (std::size_t index = 0; index < kButtonSkins.size(); ++index) {
    const ButtonSkin& skin = kButtonSkins[index];
    CImageButton& button = buttons_[index];
    if (!button.subclassDlgItem(skin.id, *this)) continue;
    button.setImages(skin.normal[0], skin.normal[1], skin.normal[2], skin.normal[3]);
    registerTransparentControl(button, "BUTTON");
  }
  CImageButton& remember = buttons_[2];
  remember.setCheckedImages(kRememberChecked[0], kRememberChecked[1], kRememberChecked[2],
                            kRememberChecked[3]);
  remember.setCheckable(true);
  for (std::size_t index = 0; index < kLabelIds.size(); ++index) {
    if (labels_[index].subclassDlgItem(kLabelIds[index], *this))
      registerTransparentControl(labels_[index], "STATIC");
  }
}

// The newest recorder's address, port, user name and remember flag; its password only when
// the user asked for it to be remembered.
void CLoginDlg::fillFormFromList() {
  Form form;
  form.port = std::to_string(kDefaultRecorderPort);
  if (!servers_.entries().empty()) {
    const ServerEntry& latest = servers_.entries().front();
    form.address = latest.address;
    form.port = std::to_string(latest.port);
    form.userName = latest.userName;
    form.remember = latest.savePassword;
    if (latest.savePassword) form.password = latest.password;
  }
  writeForm(form);
}

CLoginDlg::Form CLoginDlg::readForm() const {
  const auto text = [this](int id) {
    const CWnd* item = dlgItem(id);
    return item != nullptr ? item->windowText() : std::string();
  };
  return {text(kAddressId), text(kPortId), text(kUserNameId), text(kPasswordId),
          buttons_[2].checked()};
}

void CLoginDlg::writeForm(const Form& form) {
  const auto put = [this](int id, const std::string& text) {
    if (CWnd* item = dlgItem(id)) item->setWindowText(text);
  };
  put(kAddressId, form.address);
  put(kPortId, form.port);
  put(kUserNameId, form.userName);
  put(kPasswordId, form.password);
  buttons_[2].setChecked(form.remember);
}

bool CLoginDlg::onCommand(WParam wParam, LParam lParam) {
  if (hiWord(wParam) == BN_CLICKED) {
    switch (loWord(wParam)) {
      case kRememberId:
        buttons_[2].setChecked(!buttons_[2].checked());
        return true;
      case kConnectId:
        stopLoggingInAgain();
        connect();
        return true;
      case kExitId:
        stopLoggingInAgain();
        endWithList(IDCANCEL);
        return true;
      default:
        break;
    }
  }
  return CSizeAwareDlg::onCommand(wParam, lParam);
}

// Only a field leaves Enter to the dialog: the keys and the check box press themselves on it.
void CLoginDlg::onOK() {
  const CWnd* focused = CWnd::focus();
  if (focused == nullptr || focused->parent() != this) return;
  const int id = focused->dlgCtrlId();
  if (id == kAddressId || id == kPortId || id == kUserNameId || id == kPasswordId) connect();
}

intptr_t CLoginDlg::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != WM_CLOSE) return CSizeAwareDlg::windowProc(message, wParam, lParam);
  endWithList(IDCANCEL);
  return 0;
}

void CLoginDlg::endWithList(int result) {
  storeServerList();
  endDialog(result);
}

void CLoginDlg::storeServerList() {
  if (!listLoaded_) return;
  listStored_ = true;
  const Failure failure = servers_.saveServerList();
  if (const std::optional<std::string>& notice = servers_.keyringNotice()) {
    logWarning("ui", *notice);
    MessageBox(handle(), *notice, resourceString(kErrorCaption), MB_ICONWARNING);
  }
  if (failure.empty()) return;
  logWarning("ui", "cannot ", failure.describe());
  MessageBox(handle(), trf("Cannot {0}.", failure.describe()), resourceString(kErrorCaption),
             MB_ICONERROR);
}

void CLoginDlg::connect() {
  const Form form = readForm();
  ServerEntry entry;
  entry.address = form.address;
  entry.port = leadingNumber(form.port);
  entry.userName = form.userName;
  entry.password = form.password;
  entry.savePassword = form.remember;
  entry.lastTick = timeGetTime();
  entry.lastTime = localTimeNow();
  servers_.recordServer(entry);
  fillFormFromList();

  // A port no socket can have would reach another port once cut to 16 bits.
  if (entry.port < 1 || entry.port > kHighestPort) {
    logWarning("ui", "no login: ", entry.port, " is not a TCP port");
    return showConnectFailure(false, {});
  }
  const std::optional<std::string> passwordKey = passwordKeyForLogin();
  if (!passwordKey) return;  // the user did not give one
  session_.prepare(entry.address, static_cast<uint16_t>(entry.port), entry.userName, entry.password,
                   PasswordKey::fromText(*passwordKey));
  logInfo("ui", "login to ", entry.address, ":", entry.port, " as ", entry.userName);
  const std::optional<Outcome<void>> connected = connectWhilePainting();
  // The program ends: the session, if it came about, is logged out as it goes.
  if (!connected) return;
  if (*connected) {
    handSnapshotsToEngine();
    return endWithList(IDOK);
  }
  logWarning("ui", "login to ", entry.address, ":", entry.port,
             " failed: ", connected->failure().describe());
  showConnectFailure(session_.missingPasswordKey(), connected->failure());
}

// The login runs on the session's thread while this one keeps the screen painted, so that the
// window is never left blank; the user waits under the wait cursor with input held, as the
// login has always made them wait. Nothing when the program ended meanwhile.
std::optional<Outcome<void>> CLoginDlg::connectWhilePainting() {
  CSessionController& session = session_;
  CPendingAnswer<Outcome<void>> answer;
  if (!answer.ask(
          session_, [&session] { return session.connect(); }, handle())) {
    return session_.connect();
  }
  CWaitCursor wait;
  if (!CWindowSystem::current().runModalWait([&answer] { return answer.arrived(); })) {
    return std::nullopt;
  }
  return answer.take();
}

// The key as set, or kept from an earlier run; else the user is asked for it, and it is kept
// for the next runs. Nothing when the user turns the question down.
std::optional<std::string> CLoginDlg::passwordKeyForLogin() {
  const CPasswordKeyStore::Found found = passwordKeys_.find();
  if (found.key) return found.key;
  tellKeyring(found.notice);
  CPasswordKeyDlg question(*this);
  if (question.run() != IDOK) return std::nullopt;
  tellKeyring(passwordKeys_.keep(question.key()).notice);
  return question.key();
}

// Shown once the loop runs again: from the dialog's start a box would come before the dialog.
void CLoginDlg::tellKeyring(const std::optional<std::string>& notice) {
  if (!notice) return;
  logWarning("ui", *notice);
  CWindowSystem::current().warnLater(*notice, resourceString(kErrorCaption));
}

void CLoginDlg::onTimer(uintptr_t id) {
  if (id == kLogInAgainTimer && loggingInAgain_) return logInAgain();
  CSizeAwareDlg::onTimer(id);
}

void CLoginDlg::scheduleLogInAgain(uint32_t delayMs) {
  logInAgainDelayMs_ = delayMs;
  setTimer(kLogInAgainTimer, delayMs);
  setWindowText(trf("Connecting again in {0}", durationText(delayMs)));
  CUiTrace::state("logInAgain", true);
}

// A recorder that is still away is tried again, each time waiting twice as long; one that
// answers and refuses needs the user.
void CLoginDlg::logInAgain() {
  killTimer(kLogInAgainTimer);
  setWindowText(caption_);
  logInfo("ui", "logging in again to ", session_.address(), ":", session_.port(), " as ",
          session_.userName());
  const std::optional<Outcome<void>> connected = connectWhilePainting();
  if (!connected) return;
  if (*connected) {
    loggingInAgain_ = false;
    handSnapshotsToEngine();
    return endWithList(IDOK);
  }
  const Failure& failure = connected->failure();
  logWarning("ui", "logging in again failed: ", failure.describe());
  if (failure.unanswered) {
    return scheduleLogInAgain(std::min(2 * logInAgainDelayMs_, kLongestLogInAgainMs));
  }
  stopLoggingInAgain();
  showConnectFailure(session_.missingPasswordKey(), failure);
}

void CLoginDlg::stopLoggingInAgain() {
  if (!loggingInAgain_) return;
  loggingInAgain_ = false;
  killTimer(kLogInAgainTimer);
  setWindowText(caption_);
  CUiTrace::state("logInAgain", false);
}

// Each camera shows its status picture until its snapshot comes: the snapshots are fetched off
// this thread, and the camera list page shows them as they come, so that the main screen comes
// at once whatever the recorder does with them.
void CLoginDlg::handSnapshotsToEngine() {
  const std::size_t count = session_.cameraCount();
  for (std::size_t index = 0; index < count; ++index)
    engine_.showSnapshot(session_.camera(index)->snapshot(), static_cast<int32_t>(index));
  engine_.videoWall().setChannelCount(static_cast<int>(count));
  session_.fetchSnapshots();
}

// Without a password key the client cannot encipher any password, so every login would fail
// alike: the box says what is missing and where to set it instead.
void CLoginDlg::showConnectFailure(bool passwordKeyMissing, const Failure& failure) {
  if (passwordKeyMissing) {
    MessageBox(handle(),
               trf("No login is possible without the installation's password key: {0}.",
                   settings_.whereToSet(Settings::kPasswordKey)),
               resourceString(kErrorCaption), MB_ICONERROR);
    return;
  }
  MessageBox(handle(), loginDeniedText(failure), resourceString(kErrorCaption), MB_ICONERROR);
}

// The one message of every failed login, and, when the recorder did not answer the login
// itself, why on a line of its own: the user's name and password were never the trouble.
std::string CLoginDlg::loginDeniedText(const Failure& failure) {
  std::string text = resourceString(kLoginDeniedText);
  if (failure.unanswered && !failure.text.empty()) text += "\n" + failure.text;
  return text;
}

}  // namespace pocketeye
