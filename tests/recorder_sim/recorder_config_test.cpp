#include "recorder_config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pocketeye::recorder_sim {
namespace {

constexpr const char* kMinimal = R"("passwordKey": "PocketEyeDem", "users": [])";

RecorderConfig parseWith(const std::string& members) {
  // Appended rather than "{" + text: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal put
  // in front of a temporary string.
  return RecorderConfig::parse(std::string("{").append(kMinimal).append(members).append("}"),
                               "test.json");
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

TEST(RecorderConfigTest, DemoRecorderHasProfilesPresetsIoAndAScriptWithoutAKick) {
  const RecorderConfig config = RecorderConfig::load(DEMO_RECORDER_CONFIG);
  const char* profileForType[] = {"Original", "Normal", "Normal", "H.264"};
  for (const CameraConfig& camera : config.cameras) {
    SCOPED_TRACE(camera.name);
    ASSERT_FALSE(camera.profiles.empty());
    EXPECT_EQ(camera.profiles[0].name, profileForType[camera.type]) << "chosen for its type";
    EXPECT_EQ(camera.snapshotStatus, 200);
  }
  const PresetConfig& presets = config.cameras[2].presets;
  EXPECT_GT(presets.count, 0);
  EXPECT_EQ(presets.listStyle, 100);
  EXPECT_EQ(presets.continuousPatrol, "enable");
  ASSERT_EQ(config.ioDevices.size(), 2u);
  for (const IoDeviceConfig& device : config.ioDevices) {
    SCOPED_TRACE(device.name);
    EXPECT_FALSE(device.inputs.empty());
    EXPECT_FALSE(device.outputs.empty());
    EXPECT_GT(device.inputPattern.masks.size(), 1u) << "inputs change";
    EXPECT_LE(device.inputPattern.periodMs, 10000u);
  }
  std::vector<std::string> pushed;
  for (const ScriptedMessage& step : config.textSession.script)
    pushed.push_back(step.method);
  EXPECT_EQ(pushed, (std::vector<std::string>{"TEXTOSDINFO", "TEXTTRANSACTION"}));
}

TEST(RecorderConfigTest, NewFeaturesDefaultToAPlainRecorder) {
  const RecorderConfig config = parseWith(
      R"(, "cameras": [{"id": 1, "channel": 0}], "ioDevices": [{"name": "Box",
         "inputs": [{"name": "I1", "pinId": 1}, {"name": "I2", "pinId": 2}],
         "outputs": [{"name": "O1", "pinId": 3}]}])");
  const CameraConfig& camera = config.cameras.at(0);
  EXPECT_TRUE(camera.profiles.empty());
  EXPECT_EQ(camera.presets.count, 0);
  EXPECT_EQ(camera.presets.shortcuts[4].preset, -1);
  EXPECT_FALSE(camera.presets.continuousPatrol.has_value());
  EXPECT_EQ(camera.snapshotSize.width, 352u);
  EXPECT_EQ(camera.snapshotSize.height, 288u);
  EXPECT_EQ(camera.snapshotStatus, 200);
  const IoDeviceConfig& device = config.ioDevices.at(0);
  EXPECT_EQ(device.inputEnable, 0b11u) << "one bit per pin";
  EXPECT_EQ(device.outputEnable, 0b1u);
  EXPECT_TRUE(device.outputs[0].access);
  EXPECT_EQ(device.inputPattern.maskAt(123456), 0u);
  EXPECT_TRUE(config.checkSessionNumbers);
  EXPECT_EQ(config.nonPtzStatus, 200);
  EXPECT_TRUE(config.textSession.ackKeepAlive);
  EXPECT_TRUE(config.textSession.script.empty());
}

TEST(RecorderConfigTest, PresetsAndSnapshotAreReadFieldByField) {
  const RecorderConfig config = parseWith(R"(, "cameras": [{"id": 1, "channel": 0,
      "snapshotSize": "640x480", "snapshotStatus": 404,
      "presets": {"count": 40, "enabled": [true, false, 9], "names": ["A", "", "C"],
                  "shortcuts": [{"name": "Home", "preset": 2}, {}], "clearAllSupport": "Enable",
                  "truncateTo": 10}}])");
  const CameraConfig& camera = config.cameras.at(0);
  EXPECT_EQ(camera.snapshotSize.width, 640u);
  EXPECT_EQ(camera.snapshotSize.height, 480u);
  EXPECT_EQ(camera.snapshotStatus, 404);
  const PresetConfig& presets = camera.presets;
  EXPECT_EQ(presets.count, 40) << "sent as configured, past the 32 names";
  EXPECT_EQ((std::vector<int>{presets.enabled[0], presets.enabled[1], presets.enabled[2],
                              presets.enabled[3]}),
            (std::vector<int>{1, 0, 9, 0}));
  EXPECT_EQ(presets.names[2], "C");
  EXPECT_EQ(presets.shortcuts[0].name, "Home");
  EXPECT_EQ(presets.shortcuts[0].preset, 2);
  EXPECT_EQ(presets.shortcuts[1].preset, -1);
  EXPECT_EQ(presets.clearAllSupport, "Enable");
  EXPECT_EQ(presets.truncateTo, 10u);
}

TEST(RecorderConfigTest, ScriptRunsInTimeOrderKeepingTheFileOrderAtEqualTimes) {
  const RecorderConfig config = parseWith(R"(, "textSession": {"ackKeepAlive": false, "script": [
      {"atMs": 500, "message": "close"},
      {"atMs": 100, "message": "KICKBYSERVER", "reason": 1},
      {"atMs": 100, "message": "raw", "text": "A"},
      {"atMs": 0, "message": "EVENTACTIONINFO", "eventType": 100}]})");
  std::vector<std::pair<uint32_t, ScriptedMessage::Kind>> steps;
  for (const ScriptedMessage& step : config.textSession.script)
    steps.emplace_back(step.atMs, step.kind);
  using Kind = ScriptedMessage::Kind;
  EXPECT_EQ(
      steps,
      (std::vector<std::pair<uint32_t, Kind>>{
          {0, Kind::kMessage}, {100, Kind::kMessage}, {100, Kind::kRaw}, {500, Kind::kClose}}));
  EXPECT_FALSE(config.textSession.ackKeepAlive);
}

TEST(RecorderConfigTest, StopReadingTakesItsTimeAndAReceiveBuffer) {
  const RecorderConfig config = parseWith(R"(, "textSession": {"stopReading": {"atMs": 250}})");
  ASSERT_TRUE(config.textSession.stopReading);
  EXPECT_EQ(config.textSession.stopReading->atMs, 250u);
  EXPECT_EQ(config.textSession.stopReading->receiveBufferBytes,
            StopReadingConfig::kDefaultReceiveBufferBytes);
  EXPECT_FALSE(parseWith("").textSession.stopReading);
}

TEST(RecorderConfigTest, MethodStatusAndDelaysNameControlAndStreamMethods) {
  const RecorderConfig config =
      parseWith(R"(, "methodStatus": {"GETPROFILES": 503, "QUERYIODEV": 500, "PLAY": 454},)"
                R"( "methodDelayMs": {"QUERYPINSTATE": 10000, "SETUP": 0})");
  EXPECT_EQ(config.methodStatus, (std::map<std::string, int32_t, std::less<>>{
                                     {"GETPROFILES", 503}, {"QUERYIODEV", 500}, {"PLAY", 454}}));
  EXPECT_EQ(config.methodDelayMs,
            (std::map<std::string, uint32_t, std::less<>>{{"QUERYPINSTATE", 10000}, {"SETUP", 0}}));
}

TEST(RecorderConfigTest, CamerasTakeExtraKeysAndDefaultWhatIsLeftOut) {
  const RecorderConfig config =
      parseWith(R"(, "cameras": [{"id": 4294967295, "channel": 7, "later": {"codec": "H.264"}}])");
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

// "n", "n", ... as the elements of a list.
std::string quotedNames(std::size_t count) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i)
    list += i == 0 ? "\"n\"" : ", \"n\"";
  return list;
}

std::string withCamera(const std::string& members) {
  return "{" + kKey + R"(, "users": [], "cameras": [{"id": 1, "channel": 0, )" + members + "}]}";
}

std::string withDevice(const std::string& members) {
  return "{" + kKey + R"(, "users": [], "ioDevices": [{)" + members + "}]}";
}

std::string withTextSession(const std::string& members) {
  return "{" + kKey + R"(, "users": [], "textSession": {)" + members + "}}";
}

std::string withScript(const std::string& step) {
  return withTextSession(R"("script": [)" + step + "]");
}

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
        BadConfig{"odd name bytes",
                  "{" + kKey +
                      R"(, "users": [], "cameras": [{"id": 1, "channel": 0, "nameBytes": "f4f"}]})",
                  "test.json: cameras[0].nameBytes: expected two hexadecimal digits a byte"},
        BadConfig{
            "line end in the name bytes",
            "{" + kKey +
                R"(, "users": [], "cameras": [{"id": 1, "channel": 0, "nameBytes": "410a"}]})",
            "test.json: cameras[0].nameBytes: a NUL or a line end cannot be sent in a "
            "header"},
        BadConfig{"unknown code page", "{" + kKey + R"(, "users": [], "codePage": "CP9999x"})",
                  "test.json: codePage: the code page \"CP9999x\" is not known to iconv"},
        BadConfig{"status out of range", "{" + kKey + R"(, "users": [], "login": {"status": 20}})",
                  "test.json: login.status: expected an integer from 100 to 999"},
        BadConfig{"month 13",
                  "{" + kKey + R"(, "users": [], "timeZone": {"standardDate": {"month": 13}}})",
                  "test.json: timeZone.standardDate.month: expected an integer from 0 to 12"},
        BadConfig{"profile without a name", withCamera(R"("profiles": [{"videoFormat": "H.264"}])"),
                  "test.json: cameras[0].profiles[0].name: missing"},
        BadConfig{"misspelt profile key",
                  withCamera(R"("profiles": [{"name": "H.264", "bitrate": 5}])"),
                  "test.json: cameras[0].profiles[0].bitrate: unknown key"},
        BadConfig{"frame rate as text",
                  withCamera(R"("profiles": [{"name": "H.264", "frameRate": "25"}])"),
                  "test.json: cameras[0].profiles[0].frameRate: expected an integer from "
                  "-2147483648 to 2147483647"},
        BadConfig{"33 preset names",
                  withCamera(R"("presets": {"names": [)" + quotedNames(33) + "]}"),
                  "test.json: cameras[0].presets.names: expected at most 32 entries"},
        BadConfig{"enabled byte 256", withCamera(R"("presets": {"enabled": [true, 256]})"),
                  "test.json: cameras[0].presets.enabled[1]: expected an integer from 0 to 255"},
        BadConfig{"shortcut name of 32 units",
                  withCamera(R"("presets": {"shortcuts": [{"name": ")" + std::string(32, 'x') +
                             R"("}]})"),
                  "test.json: cameras[0].presets.shortcuts[0].name: expected at most 31 UTF-16 "
                  "units"},
        BadConfig{"six shortcuts",
                  withCamera(R"("presets": {"shortcuts": [{}, {}, {}, {}, {}, {}]})"),
                  "test.json: cameras[0].presets.shortcuts: expected at most 5 entries"},
        BadConfig{"misspelt preset key", withCamera(R"("presets": {"listStyles": 100})"),
                  "test.json: cameras[0].presets.listStyles: unknown key"},
        BadConfig{"snapshot size with a star", withCamera(R"("snapshotSize": "352*288")"),
                  "test.json: cameras[0].snapshotSize: expected WIDTHxHEIGHT, each from 1 to 4096"},
        BadConfig{"snapshot width 0", withCamera(R"("snapshotSize": "0x288")"),
                  "test.json: cameras[0].snapshotSize: expected WIDTHxHEIGHT, each from 1 to 4096"},
        BadConfig{"snapshot status 42", withCamera(R"("snapshotStatus": 42)"),
                  "test.json: cameras[0].snapshotStatus: expected an integer from 100 to 999"},
        BadConfig{"device without a name", withDevice(R"("moduleId": 1)"),
                  "test.json: ioDevices[0].name: missing"},
        BadConfig{"pin name with a colon",
                  withDevice(R"("name": "B", "inputs": [{"name": "a:b", "pinId": 1}])"),
                  "test.json: ioDevices[0].inputs[0].name: expected a name without ':' or ';'"},
        BadConfig{"pin without an ID", withDevice(R"("name": "B", "outputs": [{"name": "a"}])"),
                  "test.json: ioDevices[0].outputs[0].pinId: missing"},
        BadConfig{"access on an input",
                  withDevice(R"("name": "B", "inputs": [{"name": "a", "pinId": 1,
                                                         "access": false}])"),
                  "test.json: ioDevices[0].inputs[0].access: unknown key"},
        BadConfig{"device name with a semicolon", withDevice(R"("name": "A;B")"),
                  "test.json: ioDevices[0].name: expected a name without ';'"},
        BadConfig{"no input masks", withDevice(R"("name": "B", "inputPattern": {"masks": []})"),
                  "test.json: ioDevices[0].inputPattern.masks: expected at least one mask"},
        BadConfig{"input period 0",
                  withDevice(R"("name": "B", "inputPattern": {"periodMs": 0, "masks": [1]})"),
                  "test.json: ioDevices[0].inputPattern.periodMs: expected an integer from 1 to "
                  "4294967295"},
        BadConfig{"misspelt device key", withDevice(R"("name": "B", "outputEnabled": 1)"),
                  "test.json: ioDevices[0].outputEnabled: unknown key"},
        BadConfig{"status for an unknown method",
                  "{" + kKey + R"(, "users": [], "methodStatus": {"GETSNAPSHOTS": 500}})",
                  "test.json: methodStatus.GETSNAPSHOTS: not a control or stream method"},
        BadConfig{"negative delay",
                  "{" + kKey + R"(, "users": [], "methodDelayMs": {"QUERYPINSTATE": -1}})",
                  "test.json: methodDelayMs.QUERYPINSTATE: expected an integer from 0 to "
                  "4294967295"},
        BadConfig{"non-PTZ status 0", "{" + kKey + R"(, "users": [], "nonPtzStatus": 0})",
                  "test.json: nonPtzStatus: expected an integer from 100 to 999"},
        BadConfig{"session check as a number",
                  "{" + kKey + R"(, "users": [], "checkSessionNumbers": 0})",
                  "test.json: checkSessionNumbers: expected true or false"},
        BadConfig{"misspelt text session key", withTextSession(R"("ackKeepAlives": false)"),
                  "test.json: textSession.ackKeepAlives: unknown key"},
        BadConfig{"unknown message", withScript(R"({"atMs": 0, "message": "KICK"})"),
                  "test.json: textSession.script[0].message: expected TEXTTRANSACTION, "
                  "TEXTOSDINFO, EVENTACTIONINFO, KICKBYSERVER, raw or close"},
        BadConfig{"field of another message",
                  withScript(R"({"atMs": 0, "message": "TEXTOSDINFO", "reason": 1})"),
                  "test.json: textSession.script[0].reason: unknown key for TEXTOSDINFO"},
        BadConfig{"step without a time", withScript(R"({"message": "close"})"),
                  "test.json: textSession.script[0].atMs: missing"},
        BadConfig{"raw without text", withScript(R"({"atMs": 0, "message": "raw"})"),
                  "test.json: textSession.script[0].text: missing"},
        BadConfig{"line end in a pushed header",
                  withScript(R"({"atMs": 0, "message": "EVENTACTIONINFO", "eventMsg": "a\nb"})"),
                  "test.json: textSession.script[0].eventMsg: a line end cannot be sent in a "
                  "header"},
        BadConfig{"close with a text", withScript(R"({"atMs": 0, "message": "close", "text": ""})"),
                  "test.json: textSession.script[0].text: unknown key"},
        BadConfig{"receive buffer too small",
                  withTextSession(R"("stopReading": {"atMs": 0, "receiveBufferBytes": 1})"),
                  "test.json: textSession.stopReading.receiveBufferBytes: expected an integer "
                  "from 256 to 1048576"},
        BadConfig{"hostile answer to no method",
                  "{" + kKey + R"(, "users": [], "hostile": {"method": "FLY", "mode": "silent"}})",
                  "test.json: hostile.method: not USERLOGIN, a control or a stream method"},
        BadConfig{
            "unknown hostile mode",
            "{" + kKey + R"(, "users": [], "hostile": {"method": "USERLOGIN", "mode": "loud"}})",
            "test.json: hostile.mode: expected zeroFlood, dribble, silent, endlessLine or "
            "lyingLength"}),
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
