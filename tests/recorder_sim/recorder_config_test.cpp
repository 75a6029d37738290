#include "recorder_config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace pocketeye::recorder_sim {
namespace {

constexpr const char* kMinimal = R"("passwordKey": "PocketEyeDem", "users": [])";

RecorderConfig parseWith(const std::string& members) {
  return RecorderConfig::parse("{" + std::string(kMinimal) + members + "}", "test.json");
}

TEST(RecorderConfigTest, DemoFileDescribesTheDemoRecorder) {
  const RecorderConfig config = RecorderConfig::load(DEMO_RECORDER_CONFIG);
  EXPECT_EQ(config.serverType, "Harrier");
  EXPECT_EQ(config.version, "3, 2, 0, 0");
  EXPECT_EQ(config.answerStyle, 2);
  EXPECT_TRUE(config.acceptsUser("admin", "demo1234"));
  EXPECT_FALSE(config.acceptsUser("admin", "demo12345"));
  ASSERT_EQ(config.cameras.size(), 4u);
  const char* names[] = {"Front door", "Parking", "Lobby PTZ", "Warehouse"};
  const int32_t types[] = {3, 3, 3, 0};
  for (std::size_t i = 0; i < config.cameras.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(config.cameras[i].name, names[i]);
    EXPECT_EQ(config.cameras[i].id, i + 1);
    EXPECT_EQ(config.cameras[i].channel, static_cast<int32_t>(i));
    EXPECT_EQ(config.cameras[i].type, types[i]);
    EXPECT_EQ(config.cameras[i].ptz, i == 2);
    EXPECT_FALSE(config.cameras[i].model.empty());
  }
}

TEST(RecorderConfigTest, CamerasTakeExtraKeysAndDefaultWhatIsLeftOut) {
  const RecorderConfig config =
      parseWith(R"(, "cameras": [{"id": 4294967295, "channel": 7, "stream": {"codec": "H.264"}}])");
  ASSERT_EQ(config.cameras.size(), 1u);
  EXPECT_EQ(config.cameras[0].id, 4294967295u);
  EXPECT_EQ(config.cameras[0].channel, 7);
  EXPECT_EQ(config.cameras[0].name, "");
  EXPECT_FALSE(config.cameras[0].ptz);
}

TEST(RecorderConfigTest, IoControlIsSentAsWrittenWhetherTextOrNumber) {
  EXPECT_EQ(parseWith(R"(, "ioControl": 0)").ioControl, "0");
  EXPECT_EQ(parseWith(R"(, "ioControl": "0;more")").ioControl, "0;more");
}

TEST(RecorderConfigTest, TimeZoneKeepsDefaultsForFieldsLeftOut) {
  const RecorderConfig config =
      parseWith(R"(, "timeZone": {"bias": -60, "daylightDate": {"month": 3, "day": 5}})");
  EXPECT_EQ(config.timeZone.bias, -60);
  EXPECT_EQ(config.timeZone.daylightDate.month, 3);
  EXPECT_EQ(config.timeZone.daylightDate.day, 5);
  EXPECT_EQ(config.timeZone.standardName, RecorderConfig::defaultTimeZone().standardName);
}

struct BadConfig {
  const char* what;
  std::string text;
  std::string message;  // the whole error line
};

void PrintTo(const BadConfig& config, std::ostream* out) {
  *out << config.what;
}

class RecorderConfigErrorTest : public testing::TestWithParam<BadConfig> {};

TEST_P(RecorderConfigErrorTest, NamesTheFileTheKeyAndTheProblem) {
  try {
    RecorderConfig::parse(GetParam().text, "test.json");
    FAIL() << "accepted";
  } catch (const ConfigError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

const std::string kKey = R"("passwordKey": "PocketEyeDem")";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderConfigErrorTest,
    testing::Values(
        BadConfig{"not an object", "[]", "test.json: the document: expected an object"},
        BadConfig{"no key", R"({"users": []})", "test.json: passwordKey: missing"},
        BadConfig{"short key", R"({"passwordKey": "short", "users": []})",
                  "test.json: passwordKey: expected exactly 12 printable ASCII characters"},
        BadConfig{"no users", "{" + kKey + "}", "test.json: users: missing"},
        BadConfig{"user without password", "{" + kKey + R"(, "users": [{"name": "a"}]})",
                  "test.json: users[0].password: missing"},
        BadConfig{"misspelt key", "{" + kKey + R"(, "users": [], "answerstyle": 1})",
                  "test.json: answerstyle: unknown key"},
        BadConfig{"answer style 3", "{" + kKey + R"(, "users": [], "answerStyle": 3})",
                  "test.json: answerStyle: expected an integer from 1 to 2"},
        BadConfig{"negative camera id",
                  "{" + kKey + R"(, "users": [], "cameras": [{"id": 1, "channel": 0},
                                                         {"id": -1, "channel": 1}]})",
                  "test.json: cameras[1].id: expected an integer from 0 to 4294967295"},
        BadConfig{"ptz as a number",
                  "{" + kKey + R"(, "users": [], "cameras": [{"id": 1, "channel": 0, "ptz": 1}]})",
                  "test.json: cameras[0].ptz: expected true or false"},
        BadConfig{"line end in a name",
                  "{" + kKey +
                      R"(, "users": [], "cameras": [{"id": 1, "channel": 0, "name": "a\r\nb"}]})",
                  "test.json: cameras[0].name: a line end cannot be sent in a header"},
        BadConfig{"unknown code page", "{" + kKey + R"(, "users": [], "codePage": "CP9999x"})",
                  "test.json: codePage: the code page \"CP9999x\" is not known to iconv"},
        BadConfig{"status out of range", "{" + kKey + R"(, "users": [], "login": {"status": 20}})",
                  "test.json: login.status: expected an integer from 100 to 999"},
        BadConfig{"month 13",
                  "{" + kKey + R"(, "users": [], "timeZone": {"standardDate": {"month": 13}}})",
                  "test.json: timeZone.standardDate.month: expected an integer from 0 to 12"}),
    [](const testing::TestParamInfo<BadConfig>& testInfo) {
      std::string name = testInfo.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(RecorderConfigTest, BrokenJsonIsReportedWithTheFile) {
  try {
    RecorderConfig::parse("{\"passwordKey\": ", "test.json");
    FAIL() << "accepted";
  } catch (const ConfigError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("test.json: not valid JSON")) << error.what();
  }
}

}  // namespace
}  // namespace pocketeye::recorder_sim
