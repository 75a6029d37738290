#include "ui/login_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/time.h"
#include "media/channel_engine.h"
#include "protocol/session_controller.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "support/case_name.h"
#include "support/headless_screen.h"
#include "support/loopback_peer.h"
#include "support/modal_script.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"
#include "ui/password_key_dlg.h"
#include "windowing/ui_trace.h"

namespace pocketeye {
namespace {

using testing::CModalScript;
using ::testing::ElementsAre;
using testing::HeadlessScreen;
using testing::TemporaryFolder;

// The form as the user sees it.
struct FormView {
  std::string address;
  std::string port;
  std::string userName;
  std::string password;
  bool remember = false;
  bool operator==(const FormView&) const = default;
};

void PrintTo(const FormView& form, std::ostream* out) {
  *out << "{" << form.address << ", " << form.port << ", " << form.userName << ", " << form.password
       << ", " << form.remember << "}";
}

// minute orders the entries: a later minute is a later connect.
ServerEntry storedServer(const std::string& address, int port, bool savePassword, uint16_t minute) {
  ServerEntry entry;
  entry.address = address;
  entry.port = port;
  entry.userName = "operator";
  entry.password = "pa55";
  entry.savePassword = savePassword;
  entry.lastTick = 1000U + minute;
  entry.lastTime = localTimeAt(1766300000 + 60 * minute);
  return entry;
}

// The password key's question while it is up.
CPasswordKeyDlg* shownKeyQuestion() {
  CWnd* focused = CWnd::focus();
  return focused != nullptr ? dynamic_cast<CPasswordKeyDlg*>(focused->parent()) : nullptr;
}

// The login dialog on a headless screen, with its own configuration folder and a password key
// that is no key, so that Connect fails at once without traffic.
class LoginDlgTest : public ::testing::Test {
 protected:
  explicit LoginDlgTest(Size screen = {480, 640}) : screen_(screen) {
    CUiTrace::open(folder_.path() / "trace.jsonl");
  }
  ~LoginDlgTest() override { CUiTrace::close(); }

  void store(const std::vector<ServerEntry>& entries) {
    ServerList list;
    for (const ServerEntry& entry : entries)
      list.recordServer(entry);
    ASSERT_TRUE(list.saveServerList().empty());
  }

  // Runs a login dialog; the steps run one after the other once it is up (each is queued when
  // the one before has returned, message boxes and all), then Exit closes it.
  int run(std::vector<std::function<void(CLoginDlg&)>> steps) {
    steps_ = std::move(steps);
    dialog_.emplace(session_, engine_, settings_);
    queueStep(0);
    const int result = dialog_->doModal();
    dialog_.reset();
    return result;
  }

  void queueStep(std::size_t index) {
    script_.then([this, index] {
      if (index == steps_.size()) return click(CLoginDlg::kExitId);
      steps_[index](*dialog_);
      queueStep(index + 1);
    });
  }

  FormView form() const {
    const auto text = [this](int id) { return dialog_->dlgItem(id)->windowText(); };
    return {text(CLoginDlg::kAddressId), text(CLoginDlg::kPortId), text(CLoginDlg::kUserNameId),
            text(CLoginDlg::kPasswordId),
            dynamic_cast<CImageButton*>(dialog_->dlgItem(CLoginDlg::kRememberId))->checked()};
  }

  void fill(const FormView& values) {
    dialog_->dlgItem(CLoginDlg::kAddressId)->setWindowText(values.address);
    dialog_->dlgItem(CLoginDlg::kPortId)->setWindowText(values.port);
    dialog_->dlgItem(CLoginDlg::kUserNameId)->setWindowText(values.userName);
    dialog_->dlgItem(CLoginDlg::kPasswordId)->setWindowText(values.password);
    if (form().remember != values.remember) click(CLoginDlg::kRememberId);
  }

  // A tap on the button in one go: a tap through the screen would run the queued steps
  // between the stylus going down and coming up.
  void click(int id) { dialog_->dlgItem(id)->sendMessage(BM_CLICK); }

  // Connect, then OK on the message box the failure shows.
  void connectAndDismiss() {
    // Each attempt gets a tick of its own, as the user's attempts do.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    script_.then([this] { screen_.key(VK_RETURN); });
    click(CLoginDlg::kConnectId);
  }

  // Enter on the next message box, once it shows.
  void dismissNextMessageBox() {
    script_.when([this, shown = messageBoxes().size()] { return messageBoxes().size() > shown; },
                 [this] { screen_.key(VK_RETURN); });
  }

  // Connect, then the answers to the password key's question, each typed and given with OK (or
  // Cancel for an empty one), with what the question said after each.
  std::vector<std::string> connectAnsweringKeyQuestion(const std::vector<std::string>& answers) {
    std::vector<std::string> said;
    script_.when([] { return shownKeyQuestion() != nullptr; },
                 [this, answers, &said] {
                   CPasswordKeyDlg& question = *shownKeyQuestion();
                   for (const std::string& answer : answers) {
                     const bool ok = !answer.empty();
                     question.dlgItem(CPasswordKeyDlg::kKeyId)->setWindowText(answer);
                     if (ok && answer == answers.back()) dismissNextMessageBox();
                     question.dlgItem(ok ? CPasswordKeyDlg::kOkId : CPasswordKeyDlg::kCancelId)
                         ->sendMessage(BM_CLICK);
                     said.push_back(question.reason());
                   }
                 });
    click(CLoginDlg::kConnectId);
    return said;
  }

  int shownCount(int templateId) const {
    int count = 0;
    std::ifstream input(folder_.path() / "trace.jsonl");
    for (std::string line; std::getline(input, line);) {
      const nlohmann::json event = nlohmann::json::parse(line);
      count += event["event"] == "dialog" && event["state"] == "shown" &&
               event["template"] == templateId;
    }
    return count;
  }

  std::vector<nlohmann::json> messageBoxes() const {
    std::vector<nlohmann::json> boxes;
    std::ifstream input(folder_.path() / "trace.jsonl");
    for (std::string line; std::getline(input, line);) {
      const nlohmann::json event = nlohmann::json::parse(line);
      if (event["event"] == "messageBox") boxes.push_back(event);
    }
    return boxes;
  }

  static std::vector<std::string> storedAddresses() {
    ServerList list;
    std::vector<std::string> addresses;
    for (const ServerEntry& entry : list.loadServerList())
      addresses.push_back(entry.address);
    return addresses;
  }

  TemporaryFolder folder_;
  testing::ScopedEnvironment environment_{{{"XDG_CONFIG_HOME", folder_.path().string()},
                                           {"XDG_STATE_HOME", folder_.path().string()},
                                           {"POCKETEYE_PASSWORD_KEY", "no key"}}};
  HeadlessScreen screen_;
  CShell shell_{screen_.system()};
  Settings settings_ = Settings::fromText("", folder_.path() / "pocketeye.conf");
  CChannelEngine engine_{screen_.system(), StatusPictureFolders{}};
  CSessionController session_{"8E5C3D7A-1B2C-4D5E-8F90-A1B2C3D4E5F6"};
  CModalScript script_;
  std::optional<CLoginDlg> dialog_;
  std::vector<std::function<void(CLoginDlg&)>> steps_;
};

TEST_F(LoginDlgTest, AFirstStartShowsTheDefaultForm) {
  run({[this](CLoginDlg&) { EXPECT_EQ(form(), (FormView{"", "5150", "", "", false})); }});
}

TEST_F(LoginDlgTest, TheLatestServerFillsTheFormAndItsPasswordOnlyWhenRemembered) {
  store({storedServer("192.0.2.1", 5150, true, 1), storedServer("cam.example", 8000, false, 2)});
  run({[this](CLoginDlg&) {
    EXPECT_EQ(form(), (FormView{"cam.example", "8000", "operator", "", false}));
  }});
  store({storedServer("192.0.2.1", 5150, false, 3), storedServer("192.0.2.9", 5151, true, 4)});
  run({[this](CLoginDlg&) {
    EXPECT_EQ(form(), (FormView{"192.0.2.9", "5151", "operator", "pa55", true}));
  }});
}

TEST_F(LoginDlgTest, AKeySetWithoutTwelveCharactersSaysWhereToSetIt) {
  run({[this](CLoginDlg&) {
    fill({"192.0.2.1", "5150", "admin", "secret", false});
    connectAndDismiss();
  }});
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1U);
  const std::string text = boxes[0]["text"];
  EXPECT_NE(text.find("passwordKey"), std::string::npos) << text;
  EXPECT_NE(text.find("POCKETEYE_PASSWORD_KEY"), std::string::npos) << text;
  EXPECT_NE(text.find((folder_.path() / "pocketeye.conf").string()), std::string::npos) << text;
  EXPECT_EQ(boxes[0]["caption"], "Error");
  EXPECT_EQ(boxes[0]["icon"], "error");
}

TEST_F(LoginDlgTest, AFirstLoginAsksForTheKeyOnceSaysWhyAWrongOneIsRefusedAndKeepsTheRightOne) {
  testing::ScopedEnvironment noKey({{"POCKETEYE_PASSWORD_KEY", std::nullopt}});
  std::vector<std::string> said;
  run({[this, &said](CLoginDlg&) {
         fill({"127.0.0.1", "1", "admin", "secret", false});
         said = connectAnsweringKeyQuestion({"short", "TestKey1234\u00e9", "TestKey12345"});
       },
       [this](CLoginDlg&) { connectAndDismiss(); }});

  ASSERT_EQ(said.size(), 3U);
  EXPECT_NE(said[0].find("has 5 characters"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("\u201c\u00e9\u201d is not one of them"), std::string::npos) << said[1];
  EXPECT_EQ(shownCount(CPasswordKeyDlg::kPortraitTemplate), 1);
  // Both attempts went to the recorder (refused on a closed port) with the key.
  EXPECT_EQ(messageBoxes().size(), 2U);
  const std::filesystem::path settings = folder_.path() / "pocketeye.conf";
  std::ifstream written(settings);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
            "passwordKey = TestKey12345\n");
  EXPECT_EQ(std::filesystem::status(settings).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Turning the device (or the window going full screen) lays the question out again: the reason
// a key was refused stays under the field.
TEST_F(LoginDlgTest, TheKeyQuestionKeepsItsReasonThroughATurnOfTheScreen) {
  testing::ScopedEnvironment noKey({{"POCKETEYE_PASSWORD_KEY", std::nullopt}});
  std::string before;
  std::string after;
  run({[&](CLoginDlg&) {
    fill({"127.0.0.1", "1", "admin", "secret", false});
    script_.when([] { return shownKeyQuestion() != nullptr; },
                 [&] {
                   CPasswordKeyDlg& question = *shownKeyQuestion();
                   question.dlgItem(CPasswordKeyDlg::kKeyId)->setWindowText("short");
                   question.dlgItem(CPasswordKeyDlg::kOkId)->sendMessage(BM_CLICK);
                   before = question.reason();
                   screen_.system().rotate();
                   after = question.reason();
                   question.dlgItem(CPasswordKeyDlg::kCancelId)->sendMessage(BM_CLICK);
                 });
    click(CLoginDlg::kConnectId);
  }});
  EXPECT_NE(before.find("has 5 characters"), std::string::npos) << before;
  EXPECT_EQ(after, before);
}

TEST_F(LoginDlgTest, TurningTheKeyQuestionDownTriesNoLogin) {
  testing::ScopedEnvironment noKey({{"POCKETEYE_PASSWORD_KEY", std::nullopt}});
  run({[this](CLoginDlg&) {
    fill({"127.0.0.1", "1", "admin", "secret", false});
    connectAnsweringKeyQuestion({""});
  }});
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "pocketeye.conf"));
}

TEST_F(LoginDlgTest, AFailedAttemptIsRememberedAndTheFormKeepsAllButAnUnrememberedPassword) {
  run({[this](CLoginDlg&) {
         fill({"192.0.2.1", "0042x", "admin", "secret", false});
         connectAndDismiss();
       },
       [this](CLoginDlg&) {
         EXPECT_EQ(form(), (FormView{"192.0.2.1", "42", "admin", "", false}));
       }});
  // Saved when the dialog went, although the connect failed.
  EXPECT_THAT(storedAddresses(), ElementsAre("192.0.2.1"));
}

TEST_F(LoginDlgTest, ASixthServerDropsTheOldestAndAStoredOneMovesToTheFront) {
  std::vector<std::function<void(CLoginDlg&)>> steps;
  for (const char* address :
       {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.3"}) {
    steps.push_back([this, address](CLoginDlg&) {
      fill({address, "5150", "admin", "secret", true});
      connectAndDismiss();
    });
  }
  run(steps);
  EXPECT_THAT(storedAddresses(),
              ElementsAre("10.0.0.3", "10.0.0.6", "10.0.0.5", "10.0.0.4", "10.0.0.2"));
}

// With a password key, so that Connect reaches the recorder: the box keeps its one text and
// adds why on a second line only when the recorder did not answer the login itself.
class LoginFailureTest : public LoginDlgTest {
 protected:
  LoginFailureTest() { settings_ = Settings::fromText("passwordKey = LoginTestKey"); }

  // The key of the settings, which the environment's would override.
  testing::ScopedEnvironment keyFromTheSettings_{{"POCKETEYE_PASSWORD_KEY", std::nullopt}};

  std::string failedLoginText(uint16_t port) {
    run({[this, port](CLoginDlg&) {
      fill({"127.0.0.1", std::to_string(port), "admin", "secret", false});
      connectAndDismiss();
    }});
    const std::vector<nlohmann::json> boxes = messageBoxes();
    return boxes.empty() ? std::string() : boxes.back()["text"].get<std::string>();
  }
};

TEST_F(LoginFailureTest, TheCauseIsASecondLineWhenTheRecorderDidNotAnswerTheLogin) {
  const std::string denied = "Login denied. Please enter user name and password again";
  uint16_t closedPort = 0;
  {
    const testing::LoopbackPeer gone([](int) {});
    closedPort = gone.port();
  }
  EXPECT_EQ(failedLoginText(closedPort), denied + "\nconnection refused");

  // It reads the request and the six bytes of the enciphered password, then hangs up.
  const testing::LoopbackPeer hangsUp([](int handle) {
    testing::readRequestHead(handle);
    testing::readBytes(handle, 6);
  });
  EXPECT_EQ(failedLoginText(hangsUp.port()), denied + "\nthe recorder closed the connection");

  // The recorder's own refusals are told by the one text alone.
  for (const char* answer : {"ZASP/1.0 401 Unauthorized\r\nCSeq: 1\r\n\r\n",
                             "ZASP/1.0 200 OK\r\nCSeq: 1\r\nUser-Valid: 0\r\n\r\n"}) {
    const testing::LoopbackPeer refuses([answer](int handle) {
      testing::readRequestHead(handle);
      testing::writeAll(handle, answer);
    });
    EXPECT_EQ(failedLoginText(refuses.port()), denied) << answer;
  }
}

struct StoreFailureCase {
  const char* name;
  const char* blocked;  // made a folder, in the configuration folder
  const char* told;
};

class LoginDlgStoreFailureTest : public LoginDlgTest,
                                 public ::testing::WithParamInterface<StoreFailureCase> {};

TEST_P(LoginDlgStoreFailureTest, WhatCannotBeStoredIsToldAsTheDialogEnds) {
  std::filesystem::create_directories(Settings::configFolder() / GetParam().blocked);
  std::size_t shown = 0;
  EXPECT_EQ(run({[this](CLoginDlg&) {
                   fill({"192.0.2.1", "5150", "admin", "secret", true});
                   connectAndDismiss();
                 },
                 [this, &shown](CLoginDlg&) {
                   shown = messageBoxes().size();
                   // The box that Exit is about to show.
                   script_.when([this, &shown] { return messageBoxes().size() > shown; },
                                [this] { screen_.key(VK_RETURN); });
                 }}),
            IDCANCEL);
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), shown + 1) << GetParam().name;
  const std::string text = boxes.back()["text"];
  EXPECT_EQ(text.rfind(GetParam().told, 0), 0U) << text;
  EXPECT_EQ(boxes.back()["icon"], "error");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, LoginDlgStoreFailureTest,
    ::testing::Values(StoreFailureCase{"list", "registry.json",
                                       "Cannot store the list of recent recorders in "},
                      StoreFailureCase{"password", "secret.key",
                                       "Cannot store the password of admin at 192.0.2.1: "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LoginDlgTest, ExitAndClosingTheWindowEndWithCancel) {
  EXPECT_EQ(run({}), IDCANCEL);
  dialog_.emplace(session_, engine_, settings_);
  script_.then([this] { dialog_->sendMessage(WM_CLOSE); });
  EXPECT_EQ(dialog_->doModal(), IDCANCEL);
}

TEST_F(LoginDlgTest, ThePortIsReadAsTheLeadingDigits) {
  const std::vector<std::pair<std::string, int>> table{
      {"5150", 5150}, {"  8080", 8080}, {"80abc", 80}, {"abc", 0},
      {"", 0},        {"-5", -5},       {"+7", 7},     {"99999999999", 2147483647}};
  for (const auto& [text, port] : table)
    EXPECT_EQ(leadingNumber(text), port) << text;
}

// Enter in any field of the form connects (here, without a password key, to the box that says
// where to set it); on the check box it only ticks the box.
TEST_F(LoginDlgTest, EnterInAnyFieldConnects) {
  run({[this](CLoginDlg& dialog) {
    fill({"127.0.0.1", "5150", "admin", "pw", false});
    for (const int field : {CLoginDlg::kAddressId, CLoginDlg::kPortId, CLoginDlg::kUserNameId,
                            CLoginDlg::kPasswordId}) {
      script_.then([this] { screen_.key(VK_RETURN); });
      dialog.dlgItem(field)->setFocus();
      screen_.key(VK_RETURN);
    }
    EXPECT_EQ(messageBoxes().size(), 4U);
    dialog.dlgItem(CLoginDlg::kRememberId)->setFocus();
    screen_.key(VK_RETURN);
    EXPECT_EQ(messageBoxes().size(), 4U);
    EXPECT_TRUE(form().remember);
  }});
}

// Tab and Shift+Tab reach the fields with their text selected, ready to be typed over.
TEST_F(LoginDlgTest, TabSelectsTheTextOfTheFieldItReaches) {
  run({[this](CLoginDlg& dialog) {
    fill({"127.0.0.1", "5150", "admin", "", false});
    dialog.dlgItem(CLoginDlg::kAddressId)->setFocus();
    const auto selection = [] {
      int start = -1;
      int end = -1;
      CWnd::focus()->sendMessage(EM_GETSEL, reinterpret_cast<WParam>(&start),
                                 reinterpret_cast<LParam>(&end));
      return std::pair{start, end};
    };
    screen_.key(VK_TAB);
    ASSERT_EQ(CWnd::focus()->dlgCtrlId(), CLoginDlg::kPortId);
    EXPECT_EQ(selection(), (std::pair{0, 4}));
    screen_.type("6000");
    EXPECT_EQ(form().port, "6000");
    screen_.keyDown(VK_SHIFT);
    screen_.key(VK_TAB);
    screen_.keyUp(VK_SHIFT);
    ASSERT_EQ(CWnd::focus()->dlgCtrlId(), CLoginDlg::kAddressId);
    EXPECT_EQ(selection(), (std::pair{0, 9}));
  }});
}

struct NavigationCase {
  int from;
  int key;
  int focusAfter;
};

class LoginNavigationTest : public LoginDlgTest,
                            public ::testing::WithParamInterface<std::pair<Size, NavigationCase>> {
 protected:
  LoginNavigationTest() : LoginDlgTest(GetParam().first) {}
};

TEST_P(LoginNavigationTest, DirectionKeysFollowTheTable) {
  const NavigationCase& row = GetParam().second;
  run({[this, row](CLoginDlg& dialog) {
    dialog.dlgItem(row.from)->setFocus();
    screen_.key(row.key);
    ASSERT_NE(CWnd::focus(), nullptr);
    EXPECT_EQ(CWnd::focus()->dlgCtrlId(), row.focusAfter);
  }});
}

constexpr Size kPortrait{480, 640};
constexpr Size kLandscape{640, 480};

// "portrait_address_down": the screen, the control and the key.
std::string navigationName(const std::pair<Size, NavigationCase>& row) {
  const std::map<int, const char*> controls = {
      {CLoginDlg::kAddressId, "address"},   {CLoginDlg::kPortId, "port"},
      {CLoginDlg::kPasswordId, "password"}, {CLoginDlg::kRememberId, "remember"},
      {CLoginDlg::kConnectId, "connect"},   {CLoginDlg::kExitId, "exit"}};
  const std::map<int, const char*> keys = {
      {VK_LEFT, "left"}, {VK_RIGHT, "right"}, {VK_UP, "up"}, {VK_DOWN, "down"}};
  return caseName(std::string(row.first == kPortrait ? "portrait " : "landscape ") +
                  controls.at(row.second.from) + " " + keys.at(row.second.key));
}

INSTANTIATE_TEST_SUITE_P(
    BothOrientations, LoginNavigationTest,
    ::testing::Values(
        std::pair{kPortrait, NavigationCase{CLoginDlg::kAddressId, VK_UP, CLoginDlg::kAddressId}},
        std::pair{kPortrait, NavigationCase{CLoginDlg::kAddressId, VK_DOWN, CLoginDlg::kPortId}},
        std::pair{kPortrait, NavigationCase{CLoginDlg::kPortId, VK_RIGHT, CLoginDlg::kPortId}},
        std::pair{kPortrait,
                  NavigationCase{CLoginDlg::kRememberId, VK_DOWN, CLoginDlg::kConnectId}},
        std::pair{kPortrait, NavigationCase{CLoginDlg::kConnectId, VK_RIGHT, CLoginDlg::kExitId}},
        std::pair{kPortrait, NavigationCase{CLoginDlg::kExitId, VK_LEFT, CLoginDlg::kConnectId}},
        std::pair{kPortrait, NavigationCase{CLoginDlg::kExitId, VK_UP, CLoginDlg::kRememberId}},
        std::pair{kPortrait, NavigationCase{CLoginDlg::kConnectId, VK_DOWN, CLoginDlg::kConnectId}},
        std::pair{kLandscape, NavigationCase{CLoginDlg::kAddressId, VK_UP, CLoginDlg::kAddressId}},
        std::pair{kLandscape,
                  NavigationCase{CLoginDlg::kAddressId, VK_RIGHT, CLoginDlg::kConnectId}},
        std::pair{kLandscape,
                  NavigationCase{CLoginDlg::kPasswordId, VK_RIGHT, CLoginDlg::kConnectId}},
        std::pair{kLandscape,
                  NavigationCase{CLoginDlg::kRememberId, VK_DOWN, CLoginDlg::kRememberId}},
        std::pair{kLandscape, NavigationCase{CLoginDlg::kConnectId, VK_DOWN, CLoginDlg::kExitId}},
        std::pair{kLandscape,
                  NavigationCase{CLoginDlg::kConnectId, VK_LEFT, CLoginDlg::kAddressId}},
        std::pair{kLandscape, NavigationCase{CLoginDlg::kExitId, VK_UP, CLoginDlg::kConnectId}},
        std::pair{kLandscape, NavigationCase{CLoginDlg::kExitId, VK_DOWN, CLoginDlg::kExitId}}),
    [](const auto& row) { return navigationName(row.param); });

}  // namespace
}  // namespace pocketeye
