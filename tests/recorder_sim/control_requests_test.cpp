#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "base/code_page.h"
#include "preset_record.h"
#include "simulator_fixture.h"
#include "test_cameras.h"

namespace pocketeye::recorder_sim {
namespace {

IoPinConfig ioPin(std::string name, uint32_t pinId, bool access = true, int32_t forceStatus = 200) {
  IoPinConfig pin;
  pin.name = std::move(name);
  pin.pinId = pinId;
  pin.access = access;
  pin.forceStatus = forceStatus;
  return pin;
}

// Two cameras (a PTZ dome with presets and profiles, a fixed camera that refuses snapshots) and
// two I/O devices (the second refuses every switch).
RecorderConfig controlRecorder() {
  RecorderConfig config;
  config.passwordKey = kKey;
  config.users = {{"admin", "demo1234"}};
  config.hasTextSession = 0;
  config.firstSessionNumber = 700;
  CameraConfig dome = testCamera(3, 2, 3, "Dome", "D", true);
  dome.profiles = {{"H.264", "H.264", 25, "704x576", "\u00c9lev\u00e9e", 1024}};
  dome.presets.count = 1;
  dome.presets.names[0] = "Door";
  dome.presets.continuousPatrol = "enable";
  dome.presets.clearAllSupport = "disable";
  dome.snapshotSize = {64, 32};
  CameraConfig fixed = testCamera(8, 5, 0, "Fixed", "F", false);
  fixed.snapshotStatus = 404;
  config.cameras = {dome, fixed};
  IoDeviceConfig box;
  box.name = "Box A";
  box.moduleId = 4;
  box.inputs = {ioPin("Door", 11), ioPin("Motion", 12)};
  box.outputs = {ioPin("Siren", 21), ioPin("Lamp", 22, false), ioPin("Horn", 23, true, 500)};
  box.inputEnable = 0b11;
  box.outputEnable = 0b1101;  // the outputs have bits 0, 2 and 3
  box.outputStatus = 0b1000;
  box.inputPattern = {3600 * 1000, {0b10, 0b01}};
  IoDeviceConfig gate;
  gate.name = "Gate";
  gate.moduleId = 9;
  gate.outputs = {ioPin("Relay", 31)};
  gate.outputEnable = 1;
  gate.forceOutputStatus = 503;
  config.ioDevices = {box, gate};
  return config;
}

std::string request(const std::string& method, const std::string& url, const std::string& version,
                    const std::string& headers) {
  return method + " " + url + " " + version + "\r\nCSeq: 1\r\n" + headers + "\r\n";
}

std::string sessionLine(uint32_t session) {
  return "User-Session-No: " + std::to_string(session) + "\r\n";
}

class ControlRequestTest : public SimulatorTest {
 protected:
  void SetUp() override { start(controlRecorder()); }

  // The status line of the answer to a request carrying a live session number.
  std::string statusOf(const std::string& method, const std::string& url,
                       const std::string& version, const std::string& headers = "") {
    return statusLine(
        exchange(request(method, url, version, sessionLine(sessionNumber()) + headers)));
  }
};

struct StatusCase {
  const char* what;
  const char* method;
  const char* url;
  const char* version;
  const char* headers;
  const char* statusLine;
};

void PrintTo(const StatusCase& status, std::ostream* out) {
  *out << status.what;
}

class ControlStatusTest : public ControlRequestTest,
                          public testing::WithParamInterface<StatusCase> {};

TEST_P(ControlStatusTest, AnswersUnderTheVersionTokenTheClientChecks) {
  const StatusCase& c = GetParam();
  EXPECT_EQ(statusOf(c.method, c.url, c.version, c.headers), c.statusLine);
}

constexpr const char* kSession = "zasp://127.0.0.1/";
constexpr const char* kDome = "zasp://127.0.0.1/live#3_H.264";
constexpr const char* kBoxA = "Device-Name: Box A\r\nModule-ID: 4\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlStatusTest,
    testing::Values(
        StatusCase{"ptz_version_2", "PTZCONTROL", kDome, "ZASP/2.0", "Control: PanLeft\r\n",
                   "ZASP/2.0 200 OK"},
        StatusCase{"ptz_version_1", "PTZCONTROL", kDome, "ZASP/1.0", "Control: ZoomStop\r\n",
                   "ZASP/1.0 200 OK"},
        StatusCase{"preset_go", "PTZCONTROL", kDome, "ZASP/2.0", "Control: PresetGo 4\r\n",
                   "ZASP/2.0 200 OK"},
        StatusCase{"ptz_by_channel", "PTZCONTROL", "zasp://127.0.0.1/live#2", "ZASP/1.0",
                   "Control: Home\r\n", "ZASP/1.0 200 OK"},
        StatusCase{"ptz_by_channel_with_a_profile_appended", "PTZCONTROL",
                   "zasp://127.0.0.1/live#2H.264", "ZASP/1.0", "Control: Home\r\n",
                   "ZASP/1.0 200 OK"},
        StatusCase{"ptz_to_no_channel", "PTZCONTROL", "zasp://127.0.0.1/live#3", "ZASP/1.0",
                   "Control: Home\r\n", "ZASP/1.0 404 Not Found"},
        StatusCase{"ptz_to_no_camera", "PTZCONTROL", "zasp://127.0.0.1/live#99_H.264", "ZASP/2.0",
                   "Control: Home\r\n", "ZASP/2.0 404 Not Found"},
        StatusCase{"ptz_without_a_stream_url", "PTZCONTROL", "", "ZASP/2.0", "Control: Home\r\n",
                   "ZASP/2.0 404 Not Found"},
        StatusCase{"ptz_unknown_word", "PTZCONTROL", kDome, "ZASP/2.0", "Control: Tiltup\r\n",
                   "ZASP/2.0 400 Bad Request"},
        StatusCase{"ptz_to_a_fixed_camera_by_default", "PTZCONTROL",
                   "zasp://127.0.0.1/live#8_Original", "ZASP/2.0", "Control: PanLeft\r\n",
                   "ZASP/2.0 200 OK"},
        StatusCase{"snapshot_as_version_1", "GETSNAPSHOT", kSession, "ZASP/1.0",
                   "DeviceID: 3\r\nResolution: 3\r\n", "ZASP/2.0 400 Bad Request"},
        StatusCase{"snapshot_refused", "GETSNAPSHOT", kSession, "ZASP/2.0",
                   "DeviceID: 8\r\nResolution: 3\r\n", "ZASP/2.0 404 Not Found"},
        StatusCase{"snapshot_of_no_camera", "GETSNAPSHOT", kSession, "ZASP/2.0",
                   "DeviceID: 5\r\nResolution: 3\r\n", "ZASP/2.0 404 Not Found"},
        StatusCase{"snapshot_without_device", "GETSNAPSHOT", kSession, "ZASP/2.0",
                   "Resolution: 3\r\n", "ZASP/2.0 400 Bad Request"},
        StatusCase{"profiles_as_version_1", "GETPROFILES", kSession, "ZASP/1.0", "",
                   "ZASP/2.0 400 Bad Request"},
        StatusCase{"io_as_version_2", "QUERYIODEV", kSession, "ZASP/2.0", "",
                   "ZASP/1.0 400 Bad Request"},
        StatusCase{"pin_state_of_no_device", "QUERYPINSTATE", kSession, "ZASP/1.0",
                   "Device-Name: Box A\r\nModule-ID: 5\r\n", "ZASP/1.0 404 Not Found"},
        StatusCase{"pin_state_without_module", "QUERYPINSTATE", kSession, "ZASP/1.0",
                   "Device-Name: Box A\r\n", "ZASP/1.0 400 Bad Request"},
        StatusCase{"switch_without_access", "FORCEOUTPUT", kSession, "ZASP/1.0",
                   "Device-Name: Box A\r\nOutput-Pin: 2\r\nOutput-Status: 1\r\nModule-ID: 4\r\n",
                   "ZASP/1.0 403 Forbidden"},
        StatusCase{"switch_refused_per_pin", "FORCEOUTPUT", kSession, "ZASP/1.0",
                   "Device-Name: Box A\r\nOutput-Pin: 3\r\nOutput-Status: 1\r\nModule-ID: 4\r\n",
                   "ZASP/1.0 500 Internal Server Error"},
        StatusCase{"switch_of_a_bit_no_output_has", "FORCEOUTPUT", kSession, "ZASP/1.0",
                   "Device-Name: Box A\r\nOutput-Pin: 1\r\nOutput-Status: 1\r\nModule-ID: 4\r\n",
                   "ZASP/1.0 400 Bad Request"},
        StatusCase{"switch_to_state_2", "FORCEOUTPUT", kSession, "ZASP/1.0",
                   "Device-Name: Box A\r\nOutput-Pin: 0\r\nOutput-Status: 2\r\nModule-ID: 4\r\n",
                   "ZASP/1.0 400 Bad Request"},
        StatusCase{"switch_refused_per_device", "FORCEOUTPUT", kSession, "ZASP/1.0",
                   "Device-Name: Gate\r\nOutput-Pin: 0\r\nOutput-Status: 1\r\nModule-ID: 9\r\n",
                   "ZASP/1.0 503 Service Unavailable"}),
    [](const testing::TestParamInfo<StatusCase>& testInfo) { return testInfo.param.what; });

TEST_F(ControlRequestTest, LogoutEndsTheSessionForEveryLaterRequest) {
  const uint32_t session = sessionNumber();
  const std::string queryDevices =
      request("QUERYIODEV", kSession, "ZASP/1.0", sessionLine(session));
  const std::string logout = request("USERLOGOUT", kSession, "ZASP/1.0", sessionLine(session));

  EXPECT_EQ(statusLine(exchange(queryDevices)), "ZASP/1.0 200 OK");
  EXPECT_EQ(statusLine(exchange(logout)), "ZASP/1.0 200 OK");
  EXPECT_EQ(statusLine(exchange(queryDevices)), "ZASP/1.0 401 Unauthorized");
  EXPECT_EQ(statusLine(exchange(logout)), "ZASP/1.0 401 Unauthorized");
  EXPECT_EQ(
      statusLine(exchange(request("GETPROFILES", kSession, "ZASP/2.0", sessionLine(session)))),
      "ZASP/2.0 401 Unauthorized");
  EXPECT_EQ(statusLine(exchange(request("QUERYIODEV", kSession, "ZASP/1.0", ""))),
            "ZASP/1.0 401 Unauthorized")
      << "no session number at all";
}

TEST_F(ControlRequestTest, PresetRecordFollowsThePatrolHeaders) {
  CTcpSocket socket;
  const std::string answer =
      exchange(socket, request("PTZGETPRESET", kDome, "ZASP/2.0", sessionLine(sessionNumber())));
  const std::vector<uint8_t> record = encodePresetRecord(controlRecorder().cameras[0].presets);

  EXPECT_EQ(answer,
            "ZASP/2.0 200 OK\r\nContent-Length: " + std::to_string(record.size()) +
                "\r\nCamera-ContinusPatrol: enable\r\nPreset-ClearAllSuooprt: disable\r\n\r\n");
  EXPECT_EQ(body(socket, record.size()), std::string(record.begin(), record.end()));
  EXPECT_TRUE(closedByRecorder(socket));
}

TEST_F(ControlRequestTest, SnapshotIsAWholeJpegFile) {
  CTcpSocket socket;
  const std::string answer =
      exchange(socket, request("GETSNAPSHOT", kSession, "ZASP/2.0",
                               sessionLine(sessionNumber()) + "DeviceID: 3\r\nResolution: 3\r\n"));
  uint32_t length = 0;
  ASSERT_TRUE(headerUInt(answer, "Content-Length:", length)) << answer;
  const std::string jpeg = body(socket, length);

  EXPECT_EQ(statusLine(answer), "ZASP/2.0 200 OK");
  EXPECT_TRUE(jpeg.starts_with("\xFF\xD8")) << "start of image";
  EXPECT_TRUE(jpeg.ends_with("\xFF\xD9")) << "end of image";
  EXPECT_TRUE(closedByRecorder(socket)) << "nothing follows the picture";
}

TEST_F(ControlRequestTest, ProfileTextTravelsInTheCodePage) {
  CTcpSocket socket;
  const std::string answer =
      exchange(socket, request("GETPROFILES", kSession, "ZASP/2.0", sessionLine(sessionNumber())));
  int32_t length = 0;
  ASSERT_TRUE(headerInt(answer, "Content-Length:", length)) << answer;
  const std::string text = body(socket, static_cast<std::size_t>(length));

  EXPECT_TRUE(text.starts_with("Device-Count: 2\r\n")) << text;
  EXPECT_NE(text.find("Quality_0_0: \xC9lev\xE9"
                      "e\r\n"),
            std::string::npos)
      << "CP1252 bytes";
}

TEST_F(ControlRequestTest, SwitchedOutputShowsInThePinStateAndTheLog) {
  const uint32_t session = sessionNumber();
  const std::string pinState =
      request("QUERYPINSTATE", kSession, "ZASP/1.0", sessionLine(session) + kBoxA);
  const std::string before = exchange(pinState);
  const std::string switchOn =
      request("FORCEOUTPUT", kSession, "ZASP/1.0",
              sessionLine(session) +
                  "Device-Name: Box A\r\nOutput-Pin: 0\r\nOutput-Status: 1\r\nModule-ID: 4\r\n");
  const std::string switchOff =
      request("FORCEOUTPUT", kSession, "ZASP/1.0",
              sessionLine(session) +
                  "Device-Name: Box A\r\nOutput-Pin: 3\r\nOutput-Status: 0\r\nModule-ID: 4\r\n");

  EXPECT_EQ(before,
            "ZASP/1.0 200 OK\r\nInput-Status: 2\r\nOutput-Status: 8\r\nInput-Enable: 3\r\n"
            "Output-Enable: 13\r\n\r\n");
  EXPECT_EQ(statusLine(exchange(switchOn)), "ZASP/1.0 200 OK");
  EXPECT_EQ(header(exchange(pinState), "Output-Status:"), "9");
  EXPECT_EQ(statusLine(exchange(switchOff)), "ZASP/1.0 500 Internal Server Error")
      << "the Horn refuses every switch";
  EXPECT_EQ(header(exchange(pinState), "Output-Status:"), "9");
  const auto entries = logEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[2]["method"], "FORCEOUTPUT");
  EXPECT_EQ(entries[2]["outputStatus"], 9);
}

TEST_F(ControlRequestTest, DeviceListNamesEveryDevice) {
  const std::string answer =
      exchange(request("QUERYIODEV", kSession, "ZASP/1.0", sessionLine(sessionNumber())));

  EXPECT_EQ(answer,
            "ZASP/1.0 200 OK\r\nDevice-Count: 2\r\nDevice-Name: Box A;Gate\r\n"
            "Pin-Number: 2:3;0:1\r\nPin-Name: Door:Motion:Siren:Lamp:Horn;:Relay\r\n"
            "Pin-DO-Access: 101;1\r\nDevice-ID: 11:12:21:22:23;:31\r\nModule-ID: 4;9\r\n\r\n");
}

class ConfiguredRecorderTest : public SimulatorTest {};

TEST_F(ConfiguredRecorderTest, ConfiguredRefusalsComeAfterTheSessionCheck) {
  RecorderConfig config = controlRecorder();
  config.methodStatus = {{"GETPROFILES", 503}};
  config.nonPtzStatus = 403;
  start(std::move(config));
  const uint32_t session = sessionNumber();

  CTcpSocket socket;
  EXPECT_EQ(exchange(socket, request("GETPROFILES", kSession, "ZASP/2.0", sessionLine(session))),
            "ZASP/2.0 503 Service Unavailable\r\n\r\n");
  EXPECT_TRUE(closedByRecorder(socket)) << "no body";
  EXPECT_EQ(statusLine(exchange(request("GETPROFILES", kSession, "ZASP/2.0", sessionLine(9)))),
            "ZASP/2.0 401 Unauthorized");
  EXPECT_EQ(statusLine(exchange(request("PTZGETPRESET", "zasp://h/live#8_Original", "ZASP/1.0",
                                        sessionLine(session)))),
            "ZASP/1.0 403 Forbidden");
}

TEST_F(ConfiguredRecorderTest, ADelayedMethodIsAnsweredAfterItsDelayAndOthersMeanwhile) {
  constexpr auto kDelay = std::chrono::milliseconds(400);
  RecorderConfig config = controlRecorder();
  config.methodDelayMs = {{"QUERYIODEV", static_cast<uint32_t>(kDelay.count())}};
  start(std::move(config));
  const uint32_t session = sessionNumber();

  const auto asked = std::chrono::steady_clock::now();
  std::thread held([&] {
    EXPECT_EQ(
        statusLine(exchange(request("QUERYIODEV", kSession, "ZASP/1.0", sessionLine(session)))),
        "ZASP/1.0 200 OK");
    EXPECT_GE(std::chrono::steady_clock::now() - asked, kDelay);
  });
  EXPECT_EQ(
      statusLine(exchange(request("GETPROFILES", kSession, "ZASP/2.0", sessionLine(session)))),
      "ZASP/2.0 200 OK")
      << "the other methods are answered meanwhile";
  held.join();
}

TEST_F(ConfiguredRecorderTest, UncheckedSessionNumbersLetAnyRequestThrough) {
  RecorderConfig config = controlRecorder();
  config.checkSessionNumbers = false;
  start(std::move(config));

  EXPECT_EQ(statusLine(exchange(request("QUERYIODEV", kSession, "ZASP/1.0", sessionLine(12345)))),
            "ZASP/1.0 200 OK");
  EXPECT_EQ(statusLine(exchange(request("USERLOGOUT", kSession, "ZASP/1.0", sessionLine(12345)))),
            "ZASP/1.0 200 OK");
}

TEST_F(ConfiguredRecorderTest, SignedSnapshotSessionNumberNamesTheSameSession) {
  RecorderConfig config = controlRecorder();
  config.firstSessionNumber = 4294967295u;
  start(std::move(config));
  ASSERT_EQ(sessionNumber(), 4294967295u);

  // The client formats the snapshot's session number as signed.
  EXPECT_EQ(
      statusLine(exchange(request("GETSNAPSHOT", kSession, "ZASP/2.0",
                                  "User-Session-No: -1\r\nDeviceID: 3\r\nResolution: 3\r\n"))),
      "ZASP/2.0 200 OK");
}

TEST_F(ConfiguredRecorderTest, TruncatedPresetRecordSaysSoInItsLength) {
  RecorderConfig config = controlRecorder();
  config.cameras[0].presets.truncateTo = 5;
  config.cameras[0].presets.continuousPatrol.reset();
  start(std::move(config));

  CTcpSocket socket;
  const std::string answer =
      exchange(socket, request("PTZGETPRESET", kDome, "ZASP/1.0", sessionLine(sessionNumber())));
  EXPECT_EQ(answer,
            "ZASP/1.0 200 OK\r\nContent-Length: 5\r\nPreset-ClearAllSuooprt: disable\r\n\r\n");
  EXPECT_EQ(body(socket, 5), std::string("\x01\x00\x00\x00\x00", 5));
}

}  // namespace
}  // namespace pocketeye::recorder_sim
