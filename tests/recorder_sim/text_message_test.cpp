#include "text_message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "base/code_page.h"
#include "text_session_config.h"

namespace pocketeye::recorder_sim {
namespace {

using namespace std::chrono;

class TextMessageTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setDeviceCodePage("CP1252")); }
};

// The bytes the script step of the given JSON sends.
std::string stepBytes(const std::string& step) {
  const auto config =
      readTextSessionConfig(nlohmann::json::parse(R"({"script": [)" + step + "]}"), "textSession");
  EXPECT_EQ(config.script.size(), 1u);
  const auto message = TextMessage::scripted(config.script.at(0));
  return message ? message->wireBytes() : "<nothing>";
}

struct ScriptedCase {
  const char* what;
  std::string step;
  std::string bytes;
};

void PrintTo(const ScriptedCase& scripted, std::ostream* out) {
  *out << scripted.what;
}

class ScriptedMessageTest : public TextMessageTest,
                            public testing::WithParamInterface<ScriptedCase> {};

TEST_P(ScriptedMessageTest, GoesOutFramedWithTheTextSessionHeaderNames) {
  EXPECT_EQ(stepBytes(GetParam().step), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptedMessageTest,
    testing::Values(
        ScriptedCase{"transaction_with_every_field",
                     R"({"atMs": 0, "message": "TEXTTRANSACTION", "posId": 3, "cameraId": 7,
                         "displayTimeout": 20, "complete": 0, "useDefaultRect": 0, "top": 1,
                         "bottom": -2, "left": 3, "right": 4, "codepage": 1252,
                         "text": "Caf\u00e9\r\nTotal"})",
                     "TEXTTRANSACTION ZATEXTSESSION/1.0\r\nPosID: 3\r\nCameraID: 7\r\n"
                     "DisplayTimeout: 20\r\nCompleteTransaction: 0\r\nUseDefaultRect: 0\r\n"
                     "Top: 1\r\nBottom: -2\r\nLeft: 3\r\nRight: 4\r\nCodepage: 1252\r\n"
                     "Content-Length:11\r\n\r\nCaf\xE9\r\nTotal"},
        ScriptedCase{"transaction_leaves_out_what_the_script_leaves_out",
                     R"({"atMs": 0, "message": "TEXTTRANSACTION", "cameraId": 2})",
                     "TEXTTRANSACTION ZATEXTSESSION/1.0\r\nCameraID: 2\r\n"
                     "Content-Length:0\r\n\r\n"},
        ScriptedCase{"overlay_style",
                     R"({"atMs": 0, "message": "TEXTOSDINFO", "fontName": "Tahoma",
                         "fontSize": 12, "bold": 1, "italic": 0, "edge": 1,
                         "fontColor": 16777215, "bgColor": "0x00FF", "bgOpacity": 300})",
                     "TEXTOSDINFO ZATEXTSESSION/1.0\r\nFont-Name: Tahoma\r\nFont-Size: 12\r\n"
                     "Is-Bold: 1\r\nIs-Italic: 0\r\nIs-Edge: 1\r\nFont-Color: 16777215\r\n"
                     "BG-Color: 0x00FF\r\nBG-Opacity: 300\r\nContent-Length:0\r\n\r\n"},
        ScriptedCase{"event",
                     R"({"atMs": 0, "message": "EVENTACTIONINFO", "eventType": 101,
                         "eventEnable": 1, "eventMsg": "Motion", "deviceId": 4})",
                     "EVENTACTIONINFO ZATEXTSESSION/1.0\r\nEventType: 101\r\nEventEnable: 1\r\n"
                     "EventMsg: Motion\r\nDeviceID: 4\r\nContent-Length:0\r\n\r\n"},
        ScriptedCase{"kick", R"({"atMs": 0, "message": "KICKBYSERVER", "reason": 2})",
                     "KICKBYSERVER ZATEXTSESSION/1.0\r\nKickReason: 2\r\nContent-Length:0\r\n\r\n"},
        ScriptedCase{"raw_bytes_as_given",
                     R"({"atMs": 0, "message": "raw",
                         "text": "KICKBYSERVER ZATEXTSESSION/1.1\r\nContent-Length:0\r\n\r\n"})",
                     "KICKBYSERVER ZATEXTSESSION/1.1\r\nContent-Length:0\r\n\r\n"},
        ScriptedCase{"close_sends_nothing", R"({"atMs": 0, "message": "close"})", "<nothing>"}),
    [](const testing::TestParamInfo<ScriptedCase>& testInfo) { return testInfo.param.what; });

TEST_F(TextMessageTest, KeepAliveAcknowledgementNamesTheMethodInItsBody) {
  EXPECT_EQ(TextMessage::acknowledgement("KEEPALIVE").wireBytes(),
            "ACK ZATEXTSESSION/1.0 200 OK\r\nContent-Length:9\r\n\r\nKEEPALIVE");
}

TEST_F(TextMessageTest, ClientMessageIsLoggedWithItsFirstLineAsSent) {
  const auto at = sys_days{2024y / 3 / 1} + 9h + 5min + 7s + 42ms;
  const TextMessage keepAlive =
      TextMessage::received("KEEPALIVE ZATEXTSESSION/1.0 \r\nContent-Length:0\r\n\r\n", "");
  const TextMessage ack = TextMessage::received(
      "ACK ZATEXTSESSION/1.0 606 FAIL\r\nContent-Length:11\r\n\r\n", "TEXTOSDINFO");

  EXPECT_EQ(keepAlive.logEntry("client", 1001, at).dump(),
            R"({"time":"2024-03-01T09:05:07.042Z","kind":"text","session":1001,"from":"client",)"
            R"("method":"KEEPALIVE","version":"ZATEXTSESSION/1.0",)"
            R"("firstLine":"KEEPALIVE ZATEXTSESSION/1.0 ","headers":{"Content-Length":"0"},)"
            R"("body":""})");
  const auto entry = ack.logEntry("client", 5, at);
  EXPECT_EQ(entry["method"], "ACK");
  EXPECT_EQ(entry["firstLine"], "ACK ZATEXTSESSION/1.0 606 FAIL");
  EXPECT_EQ(entry["body"], "TEXTOSDINFO");
}

TEST_F(TextMessageTest, PushedMessageIsLoggedAsItGoesOnTheWire) {
  const TextMessage kick = TextMessage::push("KICKBYSERVER", {{"KickReason", "0"}}, "");
  const auto entry = kick.logEntry("recorder", 7, sys_days{2024y / 1 / 1});

  EXPECT_EQ(entry["from"], "recorder");
  EXPECT_EQ(entry["method"], "KICKBYSERVER");
  EXPECT_EQ(entry["version"], "ZATEXTSESSION/1.0");
  EXPECT_EQ(entry["headers"].dump(), R"({"KickReason":"0","Content-Length":"0"})");
}

TEST_F(TextMessageTest, RawTextWithoutAnEmptyLineIsAllFirstLineAndHeaders) {
  const TextMessage raw = TextMessage::raw("BOGUS\r\nX: 1");
  EXPECT_EQ(raw.wireBytes(), "BOGUS\r\nX: 1");
  EXPECT_EQ(raw.method(), "BOGUS");
  EXPECT_EQ(raw.version(), "");
  EXPECT_EQ(raw.logEntry("recorder", 1, sys_days{2024y / 1 / 1})["headers"],
            nlohmann::ordered_json({{"X", "1"}}));
}

}  // namespace
}  // namespace pocketeye::recorder_sim
