#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator_fixture.h"

namespace pocketeye::recorder_sim {
namespace {

ScriptedMessage step(ScriptedMessage::Kind kind, std::string method,
                     std::vector<std::pair<std::string, std::string>> headers, std::string body) {
  return {0, kind, std::move(method), std::move(headers), std::move(body)};
}

RecorderConfig textRecorder(std::vector<ScriptedMessage> script, bool ackKeepAlive = true) {
  RecorderConfig config;
  config.passwordKey = kKey;
  config.users = {{"admin", "demo1234"}};
  config.firstSessionNumber = 40;
  config.textSession.ackKeepAlive = ackKeepAlive;
  config.textSession.script = std::move(script);
  return config;
}

constexpr const char* kKeepAlive = "KEEPALIVE ZATEXTSESSION/1.0 \r\nContent-Length:0\r\n\r\n";
constexpr const char* kTextLogout = "USERLOGOUT ZATEXTSESSION/1.0\r\nContent-Length:0\r\n\r\n";

class TextSessionServerTest : public SimulatorTest {
 protected:
  // The login answer's time-zone block, which comes before anything of the channel.
  static void skipTimeZone(CTcpSocket& socket) { body(socket, 172); }

  std::vector<nlohmann::json> textEntries() const {
    std::vector<nlohmann::json> entries;
    for (const auto& entry : logEntries()) {
      if (entry["kind"] == "text") entries.push_back(entry);
    }
    return entries;
  }
};

TEST_F(TextSessionServerTest, KeepAliveIsAcknowledgedAndEveryMessageLogged) {
  start(textRecorder({}));
  CTcpSocket socket;
  logIn(socket);
  skipTimeZone(socket);

  ASSERT_TRUE(socket.sendAll(kKeepAlive));
  const std::string ack = "ACK ZATEXTSESSION/1.0 200 OK\r\nContent-Length:9\r\n\r\nKEEPALIVE";
  EXPECT_EQ(body(socket, ack.size()), ack);
  ASSERT_TRUE(socket.sendAll(
      std::string("ACK ZATEXTSESSION/1.0 200 OK\r\nContent-Length:11\r\n\r\nTEXTOSDINFO") +
      kTextLogout));
  finishSending(socket);
  EXPECT_EQ(bytesUntilClosed(socket), "") << "the recorder answers nothing else";

  const auto entries = textEntries();
  ASSERT_EQ(entries.size(), 4u);
  const std::vector<std::pair<const char*, const char*>> fromAndMethod{
      {"client", "KEEPALIVE"}, {"recorder", "ACK"}, {"client", "ACK"}, {"client", "USERLOGOUT"}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i]["session"], 40);
    EXPECT_EQ(entries[i]["from"], fromAndMethod[i].first);
    EXPECT_EQ(entries[i]["method"], fromAndMethod[i].second);
  }
  EXPECT_EQ(entries[0]["firstLine"], "KEEPALIVE ZATEXTSESSION/1.0 ");
  EXPECT_EQ(entries[2]["body"], "TEXTOSDINFO");
}

TEST_F(TextSessionServerTest, KeepAlivesGoUnansweredWhenConfiguredSo) {
  start(textRecorder({}, false));
  CTcpSocket socket;
  logIn(socket);
  skipTimeZone(socket);

  ASSERT_TRUE(socket.sendAll(kKeepAlive));
  finishSending(socket);
  EXPECT_EQ(bytesUntilClosed(socket), "");
  ASSERT_EQ(textEntries().size(), 1u);
  EXPECT_EQ(textEntries()[0]["method"], "KEEPALIVE");
}

TEST_F(TextSessionServerTest, ScriptPushesItsStepsInOrderAndCloseEndsTheChannel) {
  using Kind = ScriptedMessage::Kind;
  start(textRecorder({step(Kind::kMessage, "TEXTOSDINFO", {{"Font-Name", "Tahoma"}}, ""),
                      step(Kind::kRaw, "", {}, "KICKBYSERVER ZATEXTSESSION/1.1\r\n\r\n"),
                      step(Kind::kMessage, "KICKBYSERVER", {{"KickReason", "2"}}, ""),
                      step(Kind::kClose, "", {}, ""),
                      step(Kind::kMessage, "KICKBYSERVER", {{"KickReason", "9"}}, "")}));
  CTcpSocket socket;
  logIn(socket);
  skipTimeZone(socket);

  EXPECT_EQ(bytesUntilClosed(socket),
            "TEXTOSDINFO ZATEXTSESSION/1.0\r\nFont-Name: Tahoma\r\nContent-Length:0\r\n\r\n"
            "KICKBYSERVER ZATEXTSESSION/1.1\r\n\r\n"
            "KICKBYSERVER ZATEXTSESSION/1.0\r\nKickReason: 2\r\nContent-Length:0\r\n\r\n");
  const auto entries = textEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1]["version"], "ZATEXTSESSION/1.1");
  EXPECT_EQ(entries[2]["headers"]["KickReason"], "2");
  EXPECT_EQ(entries[3]["event"], "close");
  EXPECT_EQ(entries[3]["from"], "recorder");
}

TEST_F(TextSessionServerTest, AfterItsStopTheRecorderReadsNothingAndPushesWhatNeedsAnAnswer) {
  RecorderConfig config = textRecorder({});
  config.textSession.stopReading = StopReadingConfig{};
  start(config);
  CTcpSocket socket;
  logIn(socket);
  skipTimeZone(socket);

  const std::string push = "X Y\r\nContent-Length:0\r\n\r\n";
  EXPECT_EQ(body(socket, push.size()), push);
  ASSERT_TRUE(socket.sendAll(kKeepAlive));
  EXPECT_EQ(body(socket, 2 * push.size()), push + push) << "the keep-alive goes unanswered";
  const auto entries = textEntries();
  ASSERT_EQ(entries.size(), 1u) << "nothing the client sent was read";
  EXPECT_EQ(entries[0]["event"], "stopReading");
  EXPECT_EQ(entries[0]["session"], 40);
}

TEST_F(TextSessionServerTest, RefusedLoginKeepsTheConnectionButRunsNoScript) {
  start(textRecorder({step(ScriptedMessage::Kind::kMessage, "KICKBYSERVER", {}, "")}));
  CTcpSocket socket;
  const std::string answer = logIn(socket, "wrong");
  ASSERT_EQ(header(answer, "User-Valid:"), "0");
  skipTimeZone(socket);

  finishSending(socket);
  EXPECT_EQ(bytesUntilClosed(socket), "");
  EXPECT_TRUE(textEntries().empty());
}

}  // namespace
}  // namespace pocketeye::recorder_sim
