#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "simulator_fixture.h"
#include "test_cameras.h"

namespace pocketeye::recorder_sim {
namespace {

RecorderConfig testRecorder() {
  RecorderConfig config;
  config.passwordKey = kKey;
  config.users = {{"admin", "demo1234"}, {"j\u00fcrgen", "gr\u00fc\u00dfe"}};
  config.answerStyle = 1;
  config.hasTextSession = 0;
  config.firstSessionNumber = 500;
  config.cameras = {testCamera(1, 0, 3, "Front door", "ZC-2120", false)};
  return config;
}

class RecorderServerTest : public SimulatorTest {};

struct LoginCase {
  const char* what;
  std::string bytes;
  const char* statusLine;
  const char* userValid;
  nlohmann::json passwordLength;
  bool passwordValid;
};

void PrintTo(const LoginCase& login, std::ostream* out) {
  *out << login.what;
}

class RecorderLoginTest : public RecorderServerTest,
                          public testing::WithParamInterface<LoginCase> {};

TEST_P(RecorderLoginTest, ChecksThePasswordThatFollowsTheHeaderBlock) {
  start(testRecorder());
  CTcpSocket socket;
  const std::string answer = exchange(socket, GetParam().bytes);

  EXPECT_TRUE(answer.starts_with(GetParam().statusLine)) << answer;
  EXPECT_EQ(header(answer, "User-Valid:"), GetParam().userValid);
  EXPECT_TRUE(closedByRecorder(socket)) << "no text session offered: the recorder closes";
  const auto entries = logEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["passwordLength"], GetParam().passwordLength);
  EXPECT_EQ(entries[0]["passwordValid"], GetParam().passwordValid);
  EXPECT_EQ(entries[0]["result"], std::stoi(GetParam().statusLine + 9));
  EXPECT_EQ(entries[0].dump().find("demo1234"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderLoginTest,
    testing::Values(
        LoginCase{"right", loginBytes("admin", "Password-Length: 8\r\n", "demo1234"),
                  "ZASP/1.0 200 OK\r\n", "1", 8, true},
        LoginCase{"wrong_password", loginBytes("admin", "Password-Length: 8\r\n", "demo1235"),
                  "ZASP/1.0 200 OK\r\n", "0", 8, false},
        LoginCase{"other_key",
                  loginBytes("admin", "Password-Length: 8\r\n", "demo1234", "OtherKey1234"),
                  "ZASP/1.0 200 OK\r\n", "0", 8, false},
        LoginCase{"unknown_user", loginBytes("root", "Password-Length: 8\r\n", "demo1234"),
                  "ZASP/1.0 200 OK\r\n", "0", 8, false},
        LoginCase{"code_page_texts",
                  loginBytes("j\xFCrgen", "Password-Length: 5\r\n",
                             "gr\xFC\xDF"
                             "e"),
                  "ZASP/1.0 200 OK\r\n", "1", 5, true},
        LoginCase{"too_long", loginBytes("admin", "Password-Length: 256\r\n", ""),
                  "ZASP/1.0 400 Bad Request\r\n", "<missing>", 256, false},
        LoginCase{"not_a_number", loginBytes("admin", "Password-Length: 8x\r\n", "demo1234"),
                  "ZASP/1.0 400 Bad Request\r\n", "<missing>", 8, false},
        LoginCase{"no_length", loginBytes("admin", "", ""), "ZASP/1.0 400 Bad Request\r\n",
                  "<missing>", nullptr, false}),
    [](const testing::TestParamInfo<LoginCase>& testInfo) { return testInfo.param.what; });

TEST_F(RecorderServerTest, EachSuccessfulLoginGetsTheNextSessionNumber) {
  start(testRecorder());
  const std::string right = loginBytes("admin", "Password-Length: 8\r\n", "demo1234");
  const std::string wrong = loginBytes("admin", "Password-Length: 8\r\n", "wrong!!!");

  EXPECT_EQ(header(exchange(right), "User-Session-No:"), "500");
  EXPECT_EQ(header(exchange(wrong), "User-Session-No:"), "0");
  EXPECT_EQ(header(exchange(right), "User-Session-No:"), "501");
}

TEST_F(RecorderServerTest, UnknownMethodIsAnsweredBadRequestAndLogged) {
  start(testRecorder());
  CTcpSocket socket;
  const std::string answer =
      exchange(socket, "PTZFOO zasp://127.0.0.1/live#1 ZASP/2.0\r\nCSeq: 3\r\n\r\n");

  EXPECT_EQ(answer, "ZASP/1.0 400 Bad Request\r\n\r\n");
  EXPECT_TRUE(closedByRecorder(socket));
  const auto entries = logEntries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["method"], "PTZFOO");
  EXPECT_EQ(entries[0]["url"], "zasp://127.0.0.1/live#1");
  EXPECT_EQ(entries[0]["version"], "ZASP/2.0");
  EXPECT_EQ(entries[0]["headers"], nlohmann::json({{"CSeq", "3"}}));
  EXPECT_EQ(entries[0]["result"], 400);
}

TEST_F(RecorderServerTest, StopEndsAConnectionHeldForTheTextSession) {
  RecorderConfig config = testRecorder();
  config.hasTextSession = 1;
  // The channel waits for this step when the stop comes.
  config.textSession.script = {{3600 * 1000, ScriptedMessage::Kind::kClose, "", {}, ""}};
  start(std::move(config));
  CTcpSocket socket;
  const std::string answer =
      exchange(socket, loginBytes("admin", "Password-Length: 8\r\n", "demo1234"));
  ASSERT_EQ(header(answer, "HasTextSession:"), "1");
  EXPECT_FALSE(socket.waitReadable(0)) << "the login connection stays open";

  simulator_->stop();
  EXPECT_TRUE(closedByRecorder(socket));
}

}  // namespace
}  // namespace pocketeye::recorder_sim
