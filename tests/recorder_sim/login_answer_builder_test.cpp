#include "login_answer_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "base/code_page.h"
#include "base/time_zone_record.h"
#include "protocol/framing.h"
#include "test_cameras.h"

namespace pocketeye::recorder_sim {
namespace {

RecorderConfig threeCameras(int32_t answerStyle) {
  RecorderConfig config;
  config.passwordKey = "PocketEyeDem";
  config.answerStyle = answerStyle;
  config.cameras = {testCamera(11, 0, 3, "A", "M-1", true), testCamera(12, 5, 1, "", "M-2", false),
                    testCamera(13, 7, 0, "C", "M-3", false)};
  return config;
}

std::string headerBlockOf(const std::string& bytes) {
  return bytes.substr(0, bytes.find(kHeaderTerminator) + kHeaderTerminator.size());
}

// What the client's lookup finds in the answer, after decoding it as the client does.
std::string clientReads(const std::string& bytes, const std::string& name) {
  std::string value = "<missing>";
  headerText(fromDeviceText(headerBlockOf(bytes)), name, value);
  return value;
}

class LoginAnswerBuilderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setDeviceCodePage("CP1252")); }
};

TEST_F(LoginAnswerBuilderTest, Version1PacksTheCameraListsAsTheClientSplitsThem) {
  const RecorderConfig config = threeCameras(1);
  const std::string bytes = LoginAnswerBuilder(config).build(true, 42).bytes();

  EXPECT_TRUE(bytes.starts_with("ZASP/1.0 200 OK\r\n")) << bytes;
  EXPECT_EQ(clientReads(bytes, "Channel-Numbers:"), "0,5,7");
  EXPECT_EQ(clientReads(bytes, "Camera-Names:"), "A,:::,C");
  EXPECT_EQ(clientReads(bytes, "Camera-Models:"), "M-1,M-2,M-3");
  EXPECT_EQ(clientReads(bytes, "Camera-PTZs:"), "1,0,0");
  EXPECT_EQ(clientReads(bytes, "Camera-ID:"), "11,12,13");
  EXPECT_EQ(clientReads(bytes, "Camera-Count:"), "<missing>");
  EXPECT_EQ(clientReads(bytes, "TimeZoneInfoSize:"), "<missing>");
  EXPECT_TRUE(bytes.ends_with(kHeaderTerminator)) << "a version 1 answer has no body";
}

TEST_F(LoginAnswerBuilderTest, Version2DescribesEachCameraAndSendsTheTimeZoneRecord) {
  RecorderConfig config = threeCameras(2);
  config.timeZone.bias = -60;
  config.timeZone.daylightName = "W. Europe Daylight Time";
  const std::string bytes = LoginAnswerBuilder(config).build(true, 42).bytes();

  EXPECT_TRUE(bytes.starts_with("ZASP/2.0 200 OK\r\n")) << bytes;
  // The client looks for the version 1 token first, anywhere in the answer.
  EXPECT_EQ(bytes.find(kVersion1Token), std::string::npos);
  EXPECT_EQ(clientReads(bytes, "Camera-Count:"), "3");
  EXPECT_EQ(clientReads(bytes, "Channel-Numbers_2:"), "7");
  EXPECT_EQ(clientReads(bytes, "Camera-ID_2:"), "13");
  EXPECT_EQ(clientReads(bytes, "Camera-Type_1:"), "1");
  EXPECT_EQ(clientReads(bytes, "Camera-Names_1:"), "");
  EXPECT_EQ(clientReads(bytes, "Camera-Models_0:"), "M-1");
  EXPECT_EQ(clientReads(bytes, "Camera-PTZs_0:"), "1");
  EXPECT_EQ(clientReads(bytes, "Camera-PTZs_2:"), "0");
  EXPECT_EQ(clientReads(bytes, "Camera-Names:"), "<missing>");
  EXPECT_EQ(clientReads(bytes, "TimeZoneInfoSize:"), "172");

  const std::string body = bytes.substr(headerBlockOf(bytes).size());
  ASSERT_EQ(body.size(), TimeZoneRecord().size());
  TimeZoneRecord record{};
  std::copy(body.begin(), body.end(), record.begin());
  const TimeZoneFields sent = decodeTimeZoneRecord(record);
  EXPECT_EQ(sent.bias, -60);
  EXPECT_EQ(sent.daylightName, "W. Europe Daylight Time");
}

class LoginAnswerBothStylesTest : public LoginAnswerBuilderTest,
                                  public testing::WithParamInterface<int32_t> {};

TEST_P(LoginAnswerBothStylesTest, CarriesTheRecorderDescription) {
  RecorderConfig config = threeCameras(GetParam());
  config.serverType = "Falcon";
  config.version = "3.2";
  config.hasTextSession = 0;
  config.allowChannels = 16;
  config.ioControl = "0;x";
  config.emap = 0;
  const std::string bytes = LoginAnswerBuilder(config).build(false, 7).bytes();

  EXPECT_EQ(clientReads(bytes, "Server-Type:"), "Falcon");
  EXPECT_EQ(clientReads(bytes, "User-Valid:"), "0");
  EXPECT_EQ(clientReads(bytes, "User-Session-No:"), "7");
  EXPECT_EQ(clientReads(bytes, "HasTextSession:"), "0");
  EXPECT_EQ(clientReads(bytes, "Allow-Channels:"), "16");
  EXPECT_EQ(clientReads(bytes, "IO-Control:"), "0;x");
  EXPECT_EQ(clientReads(bytes, "EMap:"), "0");
  EXPECT_EQ(clientReads(bytes, "Version:"), "3.2");
}

struct NameBytes {
  const char* serverType;
  int32_t answerStyle;
  const char* nameOnWire;
};

void PrintTo(const NameBytes& bytes, std::ostream* out) {
  *out << bytes.serverType << ", version " << bytes.answerStyle << " answer";
}

class LoginAnswerNameBytesTest : public LoginAnswerBuilderTest,
                                 public testing::WithParamInterface<NameBytes> {};

TEST_P(LoginAnswerNameBytesTest, OnlyAPetrelSendsCameraNamesInUtf8) {
  RecorderConfig config = threeCameras(GetParam().answerStyle);
  config.serverType = GetParam().serverType;
  config.cameras[0].name = "Caf\u00e9";
  config.cameras[0].model = "\u00c9cran";
  const std::string bytes = LoginAnswerBuilder(config).build(true, 1).bytes();

  EXPECT_NE(bytes.find(GetParam().nameOnWire), std::string::npos);
  EXPECT_NE(bytes.find("\xC9"
                       "cran"),
            std::string::npos)
      << "models stay in the code page";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginAnswerBothStylesTest, testing::Values(1, 2),
                         [](const auto& row) {
                           return "answer_style_" + std::to_string(row.param);
                         });
INSTANTIATE_TEST_SUITE_P(Cases, LoginAnswerNameBytesTest,
                         testing::Values(NameBytes{"Harrier", 1, ": Caf\xE9,"},
                                         NameBytes{"Harrier", 2, ": Caf\xE9\r\n"},
                                         NameBytes{"Petrel", 1, ": Caf\xC3\xA9,"},
                                         NameBytes{"Petrel", 2, ": Caf\xC3\xA9\r\n"}),
                         [](const auto& row) {
                           return std::string(row.param.serverType) + "_answer_style_" +
                                  std::to_string(row.param.answerStyle);
                         });

TEST_F(LoginAnswerBuilderTest, ConfiguredFailuresCarryNothingButTheStatusLine) {
  RecorderConfig config = threeCameras(2);
  config.login.status = 401;
  EXPECT_FALSE(LoginAnswerBuilder(config).describesRecorder());
  EXPECT_EQ(LoginAnswerBuilder(config).build(true, 1).bytes(), "ZASP/1.0 401 Unauthorized\r\n\r\n");

  config.login.status = 200;
  config.login.noVersionToken = true;
  const std::string bytes = LoginAnswerBuilder(config).build(true, 1).bytes();
  EXPECT_FALSE(LoginAnswerBuilder(config).describesRecorder());
  EXPECT_EQ(bytes.find("ZASP/"), std::string::npos) << bytes;
  EXPECT_TRUE(bytes.ends_with(kHeaderTerminator));
  EXPECT_EQ(bytes.find(kHeaderTerminator), bytes.size() - kHeaderTerminator.size());
}

}  // namespace
}  // namespace pocketeye::recorder_sim
