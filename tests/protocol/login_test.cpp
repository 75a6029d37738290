#include "protocol/login.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "protocol/framing.h"
#include "protocol/rc4.h"
#include "protocol/result_codes.h"
#include "support/loopback_peer.h"

namespace pocketeye {
namespace {

using namespace std::string_literals;

const PasswordKey kKey = *PasswordKey::fromText("TestKey12345");

// Plays a recorder that answers every login with a fixed answer and records what it got.
class ScriptedRecorder {
 public:
  explicit ScriptedRecorder(std::string answer, bool holdOpen = false)
      : answer_(std::move(answer)),
        holdOpen_(holdOpen),
        peer_([this](int handle) { serve(handle); }) {}

  uint16_t port() const { return peer_.port(); }
  int connections() const { return peer_.connections(); }

  std::string head() {
    std::lock_guard lock(mutex_);
    return head_;
  }
  std::string password() {
    std::lock_guard lock(mutex_);
    return password_;
  }
  // True when the client closed the login connection after the answer.
  bool closedByClient() {
    std::lock_guard lock(mutex_);
    return closedByClient_;
  }

 private:
  void serve(int handle) {
    const std::string head = testing::readRequestHead(handle);
    int32_t length = 0;
    headerInt(head, "Password-Length:", length);
    const std::string password = testing::readBytes(handle, static_cast<std::size_t>(length));
    {
      std::lock_guard lock(mutex_);
      head_ = head;
      password_ = password;
    }
    testing::writeAll(handle, answer_);
    if (holdOpen_) {
      const bool closed = testing::readBytes(handle, 1).empty();
      std::lock_guard lock(mutex_);
      closedByClient_ = closed;
    }
  }

  std::string answer_;
  bool holdOpen_;
  std::mutex mutex_;
  std::string head_;
  std::string password_;
  bool closedByClient_ = false;
  testing::LoopbackPeer peer_;
};

Outcome<void> logIn(const ScriptedRecorder& recorder, ServerDescription& description,
                    const std::string& password = "secret",
                    TextSessionHandOver* textSession = nullptr,
                    CControlClient* sharedClient = nullptr) {
  CControlClient ownClient;
  CControlClient& client = sharedClient != nullptr ? *sharedClient : ownClient;
  client.setPort(recorder.port());
  client.setClientGuid("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
  return userLogin(client, {"zasp://127.0.0.1/", "admin", password}, kKey, description,
                   textSession);
}

// The login's result code.
int32_t loginTo(const ScriptedRecorder& recorder, ServerDescription& description,
                const std::string& password = "secret", TextSessionHandOver* textSession = nullptr,
                CControlClient* sharedClient = nullptr) {
  return loginResult(logIn(recorder, description, password, textSession, sharedClient));
}

constexpr const char* kVersion1Answer =
    "ZASP/1.0 200 OK\r\n"
    "Server-Type: Harrier\r\n"
    "User-Valid: 1\r\n"
    "User-Session-No: 77\r\n"
    "Channel-Numbers: 1,2,3\r\n"
    "Camera-Names: A,:::,C\r\n"
    "Camera-Models: M1,M2,M3\r\n"
    "Camera-PTZs: 0,1,0\r\n"
    "Camera-ID: 11,12,13\r\n"
    "HasTextSession: 0\r\n"
    "Allow-Channels: 16\r\n"
    "EMap: 0\r\n"
    "Version: 3, 1, 0, 0\r\n"
    "\r\n";

TEST(LoginTest, SendsTheExactRequestAndTheEncipheredPassword) {
  ScriptedRecorder recorder(kVersion1Answer);
  CControlClient client;
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description, "secret", nullptr, &client), kResultOk);
  EXPECT_EQ(recorder.head(),
            "USERLOGIN zasp://127.0.0.1/ ZASP/1.0\r\n"
            "CSeq: 0\r\n"
            "Username: admin\r\n"
            "Password-Length: 6\r\n"
            "HasTextSession:1\r\n"
            "ZASP-Version: 2.0\r\n"
            "Client-GUID: 0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\r\n\r\n");
  const std::string sent = recorder.password();
  std::vector<uint8_t> password(sent.begin(), sent.end());
  rc4Transform(kKey.bytes(), password);
  EXPECT_EQ(std::string(password.begin(), password.end()), "secret");

  ASSERT_EQ(loginTo(recorder, description, "secret", nullptr, &client), kResultOk);
  EXPECT_NE(recorder.head().find("CSeq: 1\r\n"), std::string::npos);
}

TEST(LoginTest, EmptyPasswordSendsNoBytes) {
  ScriptedRecorder recorder(kVersion1Answer);
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description, ""), kResultOk);
  EXPECT_NE(recorder.head().find("Password-Length: 0\r\n"), std::string::npos);
  EXPECT_EQ(recorder.password(), "");
}

TEST(LoginTest, PasswordTooLongIsRefusedBeforeConnecting) {
  ScriptedRecorder recorder(kVersion1Answer);
  ServerDescription description;
  EXPECT_EQ(loginTo(recorder, description, std::string(256, 'p')), kResultNoConnection);
  EXPECT_EQ(recorder.connections(), 0);
  EXPECT_TRUE(passwordTooLong(std::string(128, '\x01') + std::string(128, 'x')));
  EXPECT_FALSE(passwordTooLong(std::string(127, 'x') + "\u00e9"));
}

TEST(LoginTest, ReadsAVersion1Answer) {
  ScriptedRecorder recorder(kVersion1Answer);
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  EXPECT_EQ(description.serverType, "Harrier");
  EXPECT_EQ(description.sessionNumber, 77u);
  EXPECT_EQ(description.channelNumbersText, "1,2,3");
  EXPECT_EQ(description.cameraNamesText, "A,:::,C");
  EXPECT_EQ(description.cameraModelsText, "M1,M2,M3");
  EXPECT_EQ(description.cameraPtzText, "0,1,0");
  EXPECT_EQ(description.cameraIdText, "11,12,13");
  EXPECT_EQ(description.allowedChannels, 16);
  EXPECT_EQ(description.emap, 0);
  EXPECT_EQ(description.ioControl, 1) << "a missing IO-Control lets the user switch outputs";
  EXPECT_EQ(description.version, "3, 1, 0, 0");
  EXPECT_TRUE(description.cameraIds.empty());
}

std::string version2Answer(const std::string& statusLine, const std::string& extraHeaders,
                           const std::string& timeZoneBlock) {
  return statusLine +
         "Server-Type: Harrier\r\nUser-Valid: 1\r\nUser-Session-No: 5\r\n"
         "Camera-Count: 2\r\n"
         "Channel-Numbers_0: 0\r\nCamera-ID_0: 101\r\nCamera-Type_0: 3\r\n"
         "Camera-Names_0: Door\r\nCamera-Models_0: D1\r\nCamera-PTZs_0: 0\r\n"
         "Channel-Numbers_1: 1\r\nCamera-ID_1: 102\r\nCamera-Type_1: 0\r\n"
         "Camera-Names_1: Yard\r\nCamera-Models_1: Y1\r\nCamera-PTZs_1: 2\r\n"
         "Channel-Numbers: 9\r\n" +
         extraHeaders + "TimeZoneInfoSize: " + std::to_string(timeZoneBlock.size()) +
         "\r\nVersion: 3, 2, 0, 0\r\n\r\n" + timeZoneBlock;
}

TEST(LoginTest, ReadsAVersion2AnswerWithItsTimeZoneBlock) {
  std::string block(200, '\x05');
  block[0] = '\x88';
  block[171] = '\x99';
  // Bytes past the record are read so the connection stays in step, then dropped.
  ScriptedRecorder recorder(version2Answer("ZASP/2.0 200 OK\r\n", "IO-Control: 0;r\r\n", block));
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  EXPECT_EQ(description.cameraCount, 2);
  EXPECT_EQ(description.channelNumbers, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(description.cameraIds, (std::vector<uint32_t>{101, 102}));
  EXPECT_EQ(description.cameraTypes, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(description.cameraNames, (std::vector<std::string>{"Door", "Yard"}));
  EXPECT_EQ(description.cameraModels, (std::vector<std::string>{"D1", "Y1"}));
  EXPECT_EQ(description.cameraPtz, (std::vector<bool>{false, true}));
  EXPECT_EQ(description.channelNumbersText, "") << "version 2 answers have no packed texts";
  EXPECT_EQ(description.timeZone[0], 0x88);
  EXPECT_EQ(description.timeZone[171], 0x99);
  EXPECT_EQ(description.ioControl, 0);
}

TEST(LoginTest, Version1StatusLineWinsOverVersion2Headers) {
  ScriptedRecorder recorder(version2Answer("ZASP/1.0 200 OK\r\n", "", std::string(172, 'z')));
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  EXPECT_EQ(description.channelNumbersText, "9");
  EXPECT_TRUE(description.cameraIds.empty());
  EXPECT_EQ(description.timeZone[0], 0) << "a version 1 answer has no time-zone block";
}

TEST(LoginTest, Version2AnswerWithNoCamerasReadsNoCameraHeaders) {
  ScriptedRecorder recorder(
      "ZASP/2.0 200 OK\r\nUser-Valid: 1\r\nCamera-Count: 0\r\nCamera-ID_0: 5\r\n\r\n");
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  EXPECT_TRUE(description.cameraIds.empty());
}

TEST(LoginTest, MissingIndexedHeadersGiveUnsetCameraValues) {
  ScriptedRecorder recorder("ZASP/2.0 200 OK\r\nUser-Valid: 1\r\nCamera-Count: 1\r\n\r\n");
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  EXPECT_EQ(description.channelNumbers, (std::vector<int32_t>{-1}));
  EXPECT_EQ(description.cameraIds, (std::vector<uint32_t>{0xFFFFFFFFu}));
  EXPECT_EQ(description.cameraNames, (std::vector<std::string>{""}));
}

struct FailureCase {
  const char* name;
  std::string answer;
  int32_t result;
  std::string failure;  // what the failure says, after "USERLOGIN answer: "
};

class LoginFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoginFailureTest, GivesTheResultCodeAndSaysWhy) {
  ScriptedRecorder recorder(GetParam().answer);
  ServerDescription description;
  const Outcome<void> login = logIn(recorder, description);
  ASSERT_FALSE(login);
  EXPECT_EQ(loginResult(login), GetParam().result);
  EXPECT_EQ(login.failure().describe(), "USERLOGIN answer: " + GetParam().failure);
  EXPECT_EQ(login.failure().request, "USERLOGIN");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginFailureTest,
    ::testing::Values(
        FailureCase{"status_401", "ZASP/1.0 401 Unauthorized\r\nUser-Valid: 1\r\n\r\n", 401,
                    "status 401 Unauthorized"},
        FailureCase{"status_503_version2", "ZASP/2.0 503 Busy\r\n\r\n", 503, "status 503 Busy"},
        // Found by the login answer fuzzer: passed on, a 0 would read as success.
        FailureCase{"status_0", "ZASP/1.0 000 OK\r\nUser-Valid: 1\r\n\r\n", kResultNoConnection,
                    "status 0 OK"},
        FailureCase{"user_invalid", "ZASP/1.0 200 OK\r\nUser-Valid: 0\r\n\r\n", kResultUserRefused,
                    "the recorder refused the user name or password"},
        FailureCase{"user_valid_missing", "ZASP/1.0 200 OK\r\n\r\n", kResultUserRefused,
                    "the recorder refused the user name or password"},
        FailureCase{"no_version_token", "RTSP/1.0 200 OK\r\nUser-Valid: 1\r\n\r\n",
                    kResultNoConnection, "no ZASP/1.0 or ZASP/2.0 status"},
        FailureCase{"closed_before_empty_line", "ZASP/1.0 200 OK\r\nUser-Valid: 1\r\n",
                    kResultNoConnection, "the recorder closed the connection"},
        FailureCase{"time_zone_block_cut_short",
                    "ZASP/2.0 200 OK\r\nUser-Valid: 1\r\nTimeZoneInfoSize: 172\r\n\r\nabc",
                    kResultNoConnection,
                    "the recorder closed the connection in the time-zone block"},
        FailureCase{"time_zone_block_too_large",
                    "ZASP/2.0 200 OK\r\nUser-Valid: 1\r\nTimeZoneInfoSize: 100000000\r\n\r\n",
                    kResultNoConnection, "TimeZoneInfoSize 100000000 over 64 KiB"},
        FailureCase{"camera_count_too_large",
                    "ZASP/2.0 200 OK\r\nUser-Valid: 1\r\nCamera-Count: 2000000000\r\n\r\n",
                    kResultNoConnection, "Camera-Count 2000000000 over 4096"},
        FailureCase{"header_block_of_zero_bytes", std::string(70000, '\0'), kResultNoConnection,
                    "header block over 64 KiB"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LoginTest, NonOkStatusReadsNoHeader) {
  ScriptedRecorder recorder("ZASP/1.0 401 Unauthorized\r\nServer-Type: Falcon\r\n\r\n");
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), 401);
  EXPECT_EQ(description.serverType, "");
}

TEST(LoginTest, RefusedUserStillReportsTheDescription) {
  ScriptedRecorder recorder("ZASP/1.0 200 OK\r\nUser-Valid: 0\r\nUser-Session-No: 31\r\n\r\n");
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultUserRefused);
  EXPECT_EQ(description.sessionNumber, 31u);
}

TEST(LoginTest, NoListenerGivesNoConnection) {
  uint16_t port = 0;
  {
    testing::LoopbackPeer closed([](int) {});
    port = closed.port();
  }
  CControlClient client;
  client.setPort(port);
  ServerDescription description;
  const Outcome<void> login =
      userLogin(client, {"zasp://127.0.0.1/", "a", "b"}, kKey, description, nullptr);
  EXPECT_EQ(loginResult(login), kResultNoConnection);
  EXPECT_EQ(client.nextSequence(), 0) << "a request that never formatted its text takes no number";
  ASSERT_FALSE(login);
  EXPECT_EQ(login.failure().describe(),
            "connect to 127.0.0.1:" + std::to_string(port) + ": connection refused");
}

TEST(LoginTest, PetrelCameraNamesAreReadAsUtf8) {
  ScriptedRecorder recorder(
      "ZASP/1.0 200 OK\r\nServer-Type: Petrel\r\nUser-Valid: 1\r\n"
      "Camera-Names: Caf\xc3\xa9,\xc3\x81rea,\xe4\xb8\xad\r\n\r\n");
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  // Characters the code page lacks become its default character.
  EXPECT_EQ(description.cameraNamesText, "Caf\u00e9,\u00c1rea,?");
}

TEST(LoginTest, OtherServerTypesKeepTheirNamesAsReceived) {
  ScriptedRecorder recorder(
      "ZASP/1.0 200 OK\r\nServer-Type: Harrier\r\nUser-Valid: 1\r\nCamera-Names: "
      "Caf\xc3\xa9\r\n\r\n");
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  EXPECT_EQ(description.cameraNamesText, "Caf\u00c3\u00a9");
}

class FakeTextSession : public TextSessionHandOver {
 public:
  explicit FakeTextSession(ThreadState state) : state_(state) {}
  ~FakeTextSession() override {
    if (handle >= 0) ::close(handle);
  }
  ThreadState textThreadState() override { return state_; }
  void resetTextSession() override { ++resets; }
  void takeOverConnection(int takenHandle) override { handle = takenHandle; }

  int handle = -1;
  int resets = 0;

 private:
  ThreadState state_;
};

struct HandOverCase {
  const char* name;
  TextSessionHandOver::ThreadState state;
  bool takesOver;
  int resets;
};

class LoginHandOverTest : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(LoginHandOverTest, GivesTheConnectionToAnIdleTextSession) {
  const HandOverCase& c = GetParam();
  ScriptedRecorder recorder("ZASP/1.0 200 OK\r\nUser-Valid: 1\r\nHasTextSession: 1\r\n\r\n", true);
  FakeTextSession textSession(c.state);
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description, "secret", &textSession), kResultOk);
  EXPECT_EQ(textSession.handle >= 0, c.takesOver);
  EXPECT_EQ(textSession.resets, c.resets);
  if (c.takesOver) {
    // The login is over, yet the connection lives on in the text session's hands.
    testing::writeAll(textSession.handle, "k");
    ::shutdown(textSession.handle, SHUT_RDWR);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, LoginHandOverTest,
    ::testing::Values(
        HandOverCase{"never_run", TextSessionHandOver::ThreadState::kNeverRun, true, 0},
        HandOverCase{"ended_is_reset_first", TextSessionHandOver::ThreadState::kEnded, true, 1},
        HandOverCase{"running_keeps_its_own", TextSessionHandOver::ThreadState::kRunning, false,
                     0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LoginTest, WithoutATextSessionTheLoginClosesItsConnection) {
  ScriptedRecorder recorder("ZASP/1.0 200 OK\r\nUser-Valid: 1\r\nHasTextSession: 1\r\n\r\n", true);
  ServerDescription description;
  ASSERT_EQ(loginTo(recorder, description), kResultOk);
  while (!recorder.closedByClient())
    std::this_thread::yield();
  EXPECT_TRUE(recorder.closedByClient());
}

}  // namespace
}  // namespace pocketeye
