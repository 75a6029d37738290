#include <gtest/gtest.h>

#include "base/time_zone_record.h"
#include "integration/sim_configs.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"
#include "support/recorder_sim_process.h"

namespace pocketeye {
namespace {

using testing::harrierConfig;
using testing::RecorderSimProcess;

const PasswordKey kKey = *PasswordKey::fromText(testing::kSimPasswordKey);

struct Session {
  CControlClient client;
  ServerDescription description;

  int32_t login(const RecorderSimProcess& sim, const std::string& user,
                const std::string& password) {
    client.setPort(sim.port());
    client.setClientGuid("11111111-2222-3333-4444-555555555555");
    return loginResult(
        userLogin(client, {"zasp://127.0.0.1/", user, password}, kKey, description, nullptr));
  }
};

TEST(LoginAgainstSimTest, Version2LoginDescribesTheRecorder) {
  RecorderSimProcess sim(harrierConfig());
  Session session;
  ASSERT_EQ(session.login(sim, "admin", "s3cret"), kResultOk);
  const ServerDescription& d = session.description;
  EXPECT_EQ(d.serverType, "Harrier");
  EXPECT_EQ(d.sessionNumber, 500u);
  EXPECT_EQ(d.cameraIds, (std::vector<uint32_t>{7, 9}));
  EXPECT_EQ(d.cameraTypes, (std::vector<int32_t>{3, 0}));
  EXPECT_EQ(d.cameraNames, (std::vector<std::string>{"Door", "Caf\u00e9"}));
  EXPECT_EQ(d.cameraPtz, (std::vector<bool>{false, true}));
  EXPECT_EQ(d.hasTextSession, 1u);
  const TimeZoneFields zone = decodeTimeZoneRecord(d.timeZone);
  EXPECT_FALSE(zone.standardName.empty()) << "the recorder's time-zone record replaces ours";

  ASSERT_EQ(session.login(sim, "admin", "s3cret"), kResultOk);
  EXPECT_EQ(session.description.sessionNumber, 501u) << "each login gets its own session";
}

TEST(LoginAgainstSimTest, TheRecorderSeesTheExactRequest) {
  RecorderSimProcess sim(harrierConfig());
  Session session;
  ASSERT_EQ(session.login(sim, "admin", "s3cret"), kResultOk);
  ASSERT_EQ(session.login(sim, "admin", "s3cret"), kResultOk);
  const auto requests = sim.requests(2);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["kind"], "request");
  const auto& first = requests[0];
  EXPECT_EQ(first["method"], "USERLOGIN");
  EXPECT_EQ(first["url"], "zasp://127.0.0.1/");
  EXPECT_EQ(first["version"], "ZASP/1.0");
  EXPECT_EQ(first["headers"]["CSeq"], "0");
  EXPECT_EQ(first["headers"]["Username"], "admin");
  EXPECT_EQ(first["headers"]["Password-Length"], "6");
  EXPECT_EQ(first["headers"]["HasTextSession"], "1");
  EXPECT_EQ(first["headers"]["ZASP-Version"], "2.0");
  EXPECT_EQ(first["headers"]["Client-GUID"], "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(first["passwordLength"], 6);
  EXPECT_EQ(first["passwordValid"], true);
  EXPECT_EQ(requests[1]["headers"]["CSeq"], "1");
  EXPECT_EQ(first.dump().find("s3cret"), std::string::npos) << "no password in the log";
}

TEST(LoginAgainstSimTest, Version1LoginGivesThePackedTexts) {
  auto config = harrierConfig();
  config["answerStyle"] = 1;
  config["version"] = "3, 1, 0, 0";
  RecorderSimProcess sim(config);
  Session session;
  ASSERT_EQ(session.login(sim, "admin", "s3cret"), kResultOk);
  EXPECT_EQ(session.description.channelNumbersText, "0,1");
  EXPECT_EQ(session.description.cameraIdText, "7,9");
  EXPECT_EQ(session.description.cameraNamesText, "Door,Caf\u00e9");
  EXPECT_TRUE(session.description.cameraIds.empty());
}

TEST(LoginAgainstSimTest, PetrelNamesArriveAsUtf8AndAreReadSo) {
  auto config = harrierConfig();
  config["answerStyle"] = 1;
  config["serverType"] = "Petrel";
  config["version"] = "2.1";
  RecorderSimProcess sim(config);
  Session session;
  ASSERT_EQ(session.login(sim, "admin", "s3cret"), kResultOk);
  EXPECT_EQ(session.description.cameraNamesText, "Door,Caf\u00e9");
}

struct RefusalCase {
  const char* name;
  const char* user;
  const char* password;
  nlohmann::json login;
  int32_t result;
};

class LoginRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LoginRefusalTest, GivesTheResultCode) {
  auto config = harrierConfig();
  config["login"] = GetParam().login;
  RecorderSimProcess sim(config);
  Session session;
  EXPECT_EQ(session.login(sim, GetParam().user, GetParam().password), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginRefusalTest,
    ::testing::Values(RefusalCase{"wrong_password", "admin", "guess", nlohmann::json::object(),
                                  kResultUserRefused},
                      RefusalCase{"unknown_user", "root", "s3cret", nlohmann::json::object(),
                                  kResultUserRefused},
                      RefusalCase{"status_401", "admin", "s3cret", {{"status", 401}}, 401},
                      RefusalCase{"no_version_token",
                                  "admin",
                                  "s3cret",
                                  {{"noVersionToken", true}},
                                  kResultNoConnection}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pocketeye
