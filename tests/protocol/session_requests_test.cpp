// The requests a connected session sends, byte for byte, and what their answers change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "session_fixture.h"

namespace pocketeye {
namespace {

using testing::answerWithBody;
using testing::kHarrier31Login;
using testing::kHarrier32Login;
using testing::version2Login;

// Another recorder type, with the packed camera texts of a version 1 answer.
std::string falconLogin() {
  std::string login = kHarrier31Login;
  login.replace(login.find("Harrier"), 7, "Falcon");
  login.replace(login.find("3, 1, 0, 0"), 10, "2.5");
  return login;
}

struct WireCase {
  const char* name;
  std::string login;
  std::function<void(CSessionController&)> action;
  std::string request;
};

void PrintTo(const WireCase& row, std::ostream* out) {
  *out << row.name;
}

class RequestWireTest : public testing::SessionFixture,
                        public ::testing::WithParamInterface<WireCase> {};

TEST_P(RequestWireTest, SendsExactlyTheseBytes) {
  ASSERT_EQ(connectTo(GetParam().login), 0);
  const auto before = recorder->requests().size();
  GetParam().action(*controller);
  const auto requests = recorder->requests();
  ASSERT_EQ(requests.size(), before + 1) << "one request, on one connection";
  EXPECT_EQ(requests.back(), GetParam().request);
}

void onFirstCamera(CSessionController& controller, const std::function<void(CCamera&)>& use) {
  ASSERT_NE(controller.camera(0), nullptr);
  use(*controller.camera(0));
}

// After a Harrier 3.2 connect the login took CSeq 0, the profiles 1 and the devices 2; after a
// 3.1 connect the devices took 1. Its session number, 4000000000, goes out signed only in the
// snapshot request.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestWireTest,
    ::testing::Values(
        WireCase{"ptz_version_2_for_a_harrier_32", kHarrier32Login,
                 [](CSessionController& c) {
                   onFirstCamera(
                       c, [](CCamera& camera) { static_cast<void>(camera.ptzCommand("TiltUp")); });
                 },
                 "PTZCONTROL zasp://127.0.0.1/live#101_H.264 ZASP/2.0\r\nCSeq: 3\r\n"
                 "User-Session-No: 4000000000\r\nControl: TiltUp\r\n\r\n"},
        WireCase{"ptz_version_1_for_a_harrier_31", kHarrier31Login,
                 [](CSessionController& c) {
                   onFirstCamera(c, [](CCamera& camera) {
                     static_cast<void>(camera.ptzCommand("PresetGo 3"));
                   });
                 },
                 "PTZCONTROL zasp://127.0.0.1/live#1 ZASP/1.0\r\nCSeq: 2\r\n"
                 "User-Session-No: 77\r\nControl: PresetGo 3\r\n\r\n"},
        WireCase{"ptz_version_1_for_another_type", falconLogin(),
                 [](CSessionController& c) {
                   onFirstCamera(
                       c, [](CCamera& camera) { static_cast<void>(camera.ptzCommand("Home")); });
                 },
                 "PTZCONTROL zasp://127.0.0.1/live#1 ZASP/1.0\r\nCSeq: 2\r\n"
                 "User-Session-No: 77\r\nControl: Home\r\n\r\n"},
        WireCase{"preset_get_prefix_fetches_the_presets", kHarrier32Login,
                 [](CSessionController& c) {
                   onFirstCamera(c, [](CCamera& camera) {
                     static_cast<void>(camera.ptzCommand("PresetGetAll"));
                   });
                 },
                 "PTZGETPRESET zasp://127.0.0.1/live#101_H.264 ZASP/2.0\r\nCSeq: 3\r\n"
                 "User-Session-No: 4000000000\r\n\r\n"},
        WireCase{"presets_version_1", kHarrier31Login,
                 [](CSessionController& c) {
                   onFirstCamera(c,
                                 [](CCamera& camera) { static_cast<void>(camera.fetchPresets()); });
                 },
                 "PTZGETPRESET zasp://127.0.0.1/live#1 ZASP/1.0\r\nCSeq: 2\r\n"
                 "User-Session-No: 77\r\n\r\n"},
        WireCase{"snapshot_with_the_stored_url", kHarrier32Login,
                 [](CSessionController& c) {
                   onFirstCamera(
                       c, [](CCamera& camera) { static_cast<void>(camera.fetchSnapshot()); });
                 },
                 "GETSNAPSHOT zasp://127.0.0.1/ ZASP/2.0\r\nCSeq: 3\r\n"
                 "User-Session-No: -294967296\r\nDeviceID: 101\r\nResolution: 3\r\n\r\n"},
        WireCase{"pin_state", kHarrier32Login,
                 [](CSessionController& c) { static_cast<void>(c.queryPinState(0)); },
                 "QUERYPINSTATE zasp://127.0.0.1/ ZASP/1.0\r\nCSeq: 3\r\n"
                 "User-Session-No: 4000000000\r\nDevice-Name: DIO1\r\nModule-ID: 7\r\n\r\n"},
        WireCase{"force_output", kHarrier32Login,
                 [](CSessionController& c) { static_cast<void>(c.forceOutput(0, 1, true)); },
                 "FORCEOUTPUT zasp://127.0.0.1/ ZASP/1.0\r\nCSeq: 3\r\n"
                 "User-Session-No: 4000000000\r\nDevice-Name: DIO1\r\nOutput-Pin: 1\r\n"
                 "Output-Status: 1\r\nModule-ID: 7\r\n\r\n"},
        WireCase{"logout", kHarrier32Login,
                 [](CSessionController& c) { static_cast<void>(c.logout()); },
                 "USERLOGOUT zasp://127.0.0.1/ ZASP/1.0\r\nCSeq: 3\r\n"
                 "User-Session-No: 4000000000\r\n\r\n"}),
    [](const auto& row) { return std::string(row.param.name); });

using SessionRequestTest = testing::SessionFixture;

TEST_F(SessionRequestTest, TheConnectSequenceCountsFromZero) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  const auto requests = recorder->requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].find("CSeq: 0\r\n"), std::string::npos);
  EXPECT_EQ(requests[1],
            "GETPROFILES zasp://127.0.0.1/ ZASP/2.0\r\nCSeq: 1\r\n"
            "User-Session-No: 4000000000\r\n\r\n");
  EXPECT_EQ(requests[2],
            "QUERYIODEV zasp://127.0.0.1/ ZASP/1.0\r\nCSeq: 2\r\n"
            "User-Session-No: 4000000000\r\n\r\n");
}

TEST_F(SessionRequestTest, ASnapshotGoesToWhereThePreviousRequestWent) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  recorder->answer("GETSNAPSHOT", answerWithBody("ZASP/2.0 200 OK\r\n", "", "\xff\xd8jpeg"));
  recorder->answer("PTZCONTROL", "ZASP/2.0 200 OK\r\n\r\n");
  EXPECT_FALSE(camera(1).ptzCommand("PanLeft")) << "Yard has no stream URL: nothing is sent";
  EXPECT_TRUE(camera(0).ptzCommand("PanLeft"));
  ASSERT_TRUE(camera(1).fetchSnapshot());
  EXPECT_THAT(recorder->lastRequest(),
              ::testing::StartsWith("GETSNAPSHOT zasp://127.0.0.1/live#101_H.264 ZASP/2.0\r\n"));
  EXPECT_EQ(std::string(camera(1).snapshot().begin(), camera(1).snapshot().end()), "\xff\xd8jpeg");
}

TEST_F(SessionRequestTest, ARefusedSnapshotLeavesNoSnapshot) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  recorder->answer("GETSNAPSHOT", answerWithBody("ZASP/2.0 200 OK\r\n", "", "jpeg"));
  ASSERT_TRUE(camera(0).fetchSnapshot());
  recorder->answer("GETSNAPSHOT", "ZASP/2.0 404 Not Found\r\n\r\n");
  EXPECT_FALSE(camera(0).fetchSnapshot());
  EXPECT_TRUE(camera(0).snapshot().empty());
}

TEST_F(SessionRequestTest, OnlyAHarrierFrom32IsAskedForSnapshots) {
  for (const std::string& login :
       std::vector<std::string>{kHarrier31Login, version2Login("Falcon", "3.2")}) {
    ASSERT_EQ(connectTo(login), 0);
    const int connections = recorder->connections();
    EXPECT_FALSE(camera(0).fetchSnapshot());
    EXPECT_EQ(recorder->connections(), connections);
    static_cast<void>(controller->logout());
  }
}

TEST_F(SessionRequestTest, ASnapshotWithoutAConnectionStillTakesItsSequenceNumber) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  const int32_t sequence = controller->controlClient().nextSequence();
  recorder.reset();
  EXPECT_FALSE(camera(0).fetchSnapshot());
  EXPECT_EQ(controller->controlClient().nextSequence(), sequence + 1);
  EXPECT_FALSE(camera(0).ptzCommand("TiltUp"));
  EXPECT_EQ(controller->controlClient().nextSequence(), sequence + 1)
      << "the other requests end before formatting";
}

std::string presetRecordStart() {
  std::string body("\x02\x00\x00\x00", 4);
  body += std::string("\x01\x04\x00\x00\x00Gate\x00\x00", 11);
  return body;
}

TEST_F(SessionRequestTest, PresetsAndPatrolFlagsComeFromAGoodAnswer) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  recorder->answer("PTZGETPRESET", answerWithBody("ZASP/2.0 200 OK\r\n",
                                                  "Camera-ContinusPatrol: disable\r\n"
                                                  "Preset-ClearAllSuooprt: Disable\r\n",
                                                  presetRecordStart()));
  ASSERT_TRUE(camera(0).ptzCommand("PresetGet"));
  const CPresetInfo& presets = camera(0).presets();
  EXPECT_EQ(presets.presetCount, 2);
  EXPECT_EQ(presets.enabled[0], 1);
  EXPECT_EQ(presets.names[0], "Gate");
  EXPECT_EQ(presets.names[1], "") << "fields the body does not reach stay";
  EXPECT_EQ(camera(0).patrolFlags().continuousPatrol, 0);
  EXPECT_EQ(camera(0).patrolFlags().clearAllSupport, 1) << "\"Disable\" is not \"disable\"";
}

TEST_F(SessionRequestTest, PresetAnswersWithoutARecordChangeNothing) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  const std::string flags = "Camera-ContinusPatrol: disable\r\nPreset-ClearAllSuooprt: disable\r\n";
  for (const std::string& answer : std::vector<std::string>{
           answerWithBody("ZASP/2.0 200 OK\r\n", flags, ""), "ZASP/2.0 200 OK\r\n" + flags + "\r\n",
           "ZASP/2.0 200 OK\r\n" + flags + "Content-Length: -5\r\n\r\n",
           answerWithBody("ZASP/1.0 200 OK\r\n", flags, presetRecordStart()),
           answerWithBody("ZASP/2.0 404 Not Found\r\n", flags, presetRecordStart())}) {
    recorder->answer("PTZGETPRESET", answer);
    EXPECT_FALSE(camera(0).fetchPresets()) << answer;
    EXPECT_EQ(camera(0).presets().presetCount, 0);
    EXPECT_EQ(camera(0).patrolFlags().continuousPatrol, 1);
    EXPECT_EQ(camera(0).patrolFlags().clearAllSupport, 1);
  }
}

TEST_F(SessionRequestTest, ThePtzResultFollowsTheStatus) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  EXPECT_FALSE(camera(0).ptzCommand("PanRight"));
  recorder->answer("PTZCONTROL", "ZASP/2.0 200 OK\r\n\r\n");
  EXPECT_TRUE(camera(0).ptzCommand("PanStop"));
}

TEST_F(SessionRequestTest, ConnectBuildsTheDevicesAndTheirPins) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  const auto devices = controller->ioDevices();
  ASSERT_EQ(devices.size(), 1u) << "DIO2 has no pins";
  EXPECT_EQ(devices[0].name, "DIO1");
  EXPECT_EQ(devices[0].outputAccessMask, 1u);
  const PinLists pins = controller->pinLists();
  ASSERT_EQ(pins.inputs.size(), 2u);
  ASSERT_EQ(pins.outputs.size(), 2u);
  EXPECT_EQ(pins.inputs[1].name, "Window");
  EXPECT_EQ(pins.outputs[1].name, "Lamp");
  EXPECT_EQ(pins.outputs[1].pinId, 4);
}

TEST_F(SessionRequestTest, PinStatesLandInTheDeviceAndInTheNextPinLists) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  recorder->answer("QUERYPINSTATE",
                   "ZASP/1.0 200 OK\r\nInput-Status: 2\r\nOutput-Status: 1\r\n"
                   "Input-Enable: 3\r\n\r\n");
  const auto masks = controller->queryPinState(0);
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->inputStatus, 2u);
  EXPECT_EQ(masks->outputStatus, 1u);
  EXPECT_EQ(masks->inputEnable, 3u);
  EXPECT_EQ(masks->outputEnable, kAllPins) << "a missing header leaves the mask";
  EXPECT_EQ(controller->pinLists().inputs[1].state, 0) << "the lists change when rebuilt";
  controller->buildPinLists();
  EXPECT_NE(controller->pinLists().inputs[1].state, 0);
  EXPECT_NE(controller->pinLists().outputs[0].state, 0);

  recorder->answer("QUERYPINSTATE", "ZASP/1.0 500 Error\r\nInput-Status: 0\r\n\r\n");
  EXPECT_FALSE(controller->queryPinState(0));
  EXPECT_EQ(controller->ioDevices()[0].inputStatus, 2u) << "a failed query leaves the masks";
}

TEST_F(SessionRequestTest, ARefusedOutputStillShowsAsSwitched) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  EXPECT_FALSE(controller->forceOutput(0, 1, true));
  EXPECT_EQ(controller->ioDevices()[0].outputStatus, 2u);
  controller->buildPinLists();
  EXPECT_NE(controller->pinLists().outputs[1].state, 0);

  recorder->answer("FORCEOUTPUT", "ZASP/1.0 200 OK\r\n\r\n");
  EXPECT_TRUE(controller->forceOutput(0, 1, false));
  EXPECT_EQ(controller->ioDevices()[0].outputStatus, 0u);
}

TEST_F(SessionRequestTest, RequestsForADeviceThatDoesNotExistSendNothing) {
  ASSERT_EQ(connectTo(kHarrier32Login), 0);
  const int connections = recorder->connections();
  EXPECT_FALSE(controller->queryPinState(1));
  EXPECT_FALSE(controller->forceOutput(1, 0, true));
  EXPECT_EQ(recorder->connections(), connections);
}

}  // namespace
}  // namespace pocketeye
