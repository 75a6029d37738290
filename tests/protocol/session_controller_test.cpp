#include "protocol/session_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/result_codes.h"
#include "session_fixture.h"

namespace pocketeye {
namespace {

using testing::FakeRecorder;
using testing::kGuid;
using testing::kHarrier31Login;
using testing::kHarrier32Login;
using testing::kKey;
using testing::version2Login;
using Entries = std::vector<std::string>;

using SessionControllerTest = testing::SessionFixture;

TEST_F(SessionControllerTest, ConnectsToAVersion1Recorder) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  EXPECT_TRUE(controller->isConnected());
  EXPECT_EQ(controller->sessionNumber(), 77u);
  EXPECT_EQ(controller->allowedChannels(), 16);
  EXPECT_EQ(controller->ioControl(), 0);
  EXPECT_EQ(controller->emap(), 0);
  EXPECT_EQ(controller->serverSlot(), CSessionController::kPreparedServerSlot);
  EXPECT_EQ(controller->serverVersion().minor, 1);
  EXPECT_EQ(controller->address(), "127.0.0.1");
  EXPECT_EQ(controller->userName(), "admin");
  EXPECT_EQ(controller->lastResult(), kResultOk);
  ASSERT_EQ(controller->cameraCount(), 3u);
  EXPECT_EQ(camera(0).name(), "A");
  EXPECT_EQ(camera(1).name(), "");
  EXPECT_TRUE(camera(1).isPtz());
  EXPECT_EQ(camera(2).name(), "C");
  EXPECT_EQ(camera(2).streamUrl(), "zasp://127.0.0.1/live#3");
  EXPECT_EQ(controller->camera(3), nullptr);
  EXPECT_EQ(recorder->methods(), (Entries{"USERLOGIN", "QUERYIODEV"}))
      << "a recorder before 3.2 is not asked for profiles";
  EXPECT_EQ(log->entries(), (Entries{"reset", "afresh", "slot 1", "recorder USERLOGIN", "takeOver",
                                     "recorder QUERYIODEV"}))
      << "the lent text session starts afresh and takes the login's connection";
}

TEST_F(SessionControllerTest, ConnectsToAVersion2RecorderAndAssignsProfiles) {
  ASSERT_EQ(connectTo(kHarrier32Login), kResultOk);
  EXPECT_EQ(recorder->methods(), (Entries{"USERLOGIN", "GETPROFILES", "QUERYIODEV"}));
  ASSERT_EQ(controller->cameraCount(), 2u);
  EXPECT_EQ(camera(0).name(), "Door");
  EXPECT_EQ(camera(0).cameraType(), 3);
  EXPECT_EQ(camera(0).streamUrl(), "zasp://127.0.0.1/live#101_H.264");
  EXPECT_EQ(camera(0).profiles().size(), 2u);
  EXPECT_EQ(camera(1).streamUrl(), "") << "type 0 is not given Normal";
  EXPECT_EQ(camera(1).currentProfile(), "");
}

TEST_F(SessionControllerTest, OtherRecorderTypesFrom32GetNoProfileRequest) {
  ASSERT_EQ(connectTo(version2Login("Falcon", "3.5")), kResultOk);
  EXPECT_EQ(recorder->methods(), (Entries{"USERLOGIN", "QUERYIODEV"}));
  ASSERT_EQ(controller->cameraCount(), 2u);
  EXPECT_EQ(camera(0).streamUrl(), "");
}

TEST_F(SessionControllerTest, FailedProfileAndDeviceRequestsDoNotFailTheConnect) {
  recorder->answer("GETPROFILES", "ZASP/2.0 500 Error\r\n\r\n");
  recorder->answer("QUERYIODEV", "ZASP/1.0 200 OK\r\nDevice-Count: 0\r\nDevice-Name: X\r\n\r\n");
  ASSERT_EQ(connectTo(kHarrier32Login), kResultOk);
  EXPECT_TRUE(controller->isConnected());
  EXPECT_EQ(camera(0).streamUrl(), "");
  EXPECT_TRUE(controller->ioDevices().empty());
  EXPECT_TRUE(controller->pinLists().inputs.empty());
}

TEST_F(SessionControllerTest, ConnectingTwiceSendsNothingTheSecondTime) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  const int connections = recorder->connections();
  EXPECT_TRUE(controller->connect());
  EXPECT_EQ(recorder->connections(), connections);
}

TEST_F(SessionControllerTest, WithoutAPasswordKeyNothingIsSent) {
  recorder->answer("USERLOGIN", kHarrier31Login);
  controller->prepare("127.0.0.1", recorder->port(), "admin", "secret", std::nullopt);
  const Outcome<void> connected = controller->connect();
  ASSERT_FALSE(connected);
  EXPECT_EQ(loginResult(connected), kResultNoConnection);
  EXPECT_EQ(controller->lastResult(), kResultNoConnection);
  EXPECT_TRUE(controller->missingPasswordKey());
  EXPECT_EQ(connected.failure().describe(), "login: no password key is set");
  EXPECT_FALSE(controller->isConnected());
  EXPECT_EQ(recorder->connections(), 0);
  EXPECT_EQ(log->entries(), (Entries{"reset"})) << "the text session is not started";

  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  EXPECT_FALSE(controller->missingPasswordKey());
}

TEST_F(SessionControllerTest, ARefusedLoginLeavesNoSessionBehind) {
  recorder->answer("USERLOGIN",
                   "ZASP/1.0 200 OK\r\nUser-Valid: 0\r\nHasTextSession: 1\r\n"
                   "Channel-Numbers: 1\r\n\r\n");
  controller->prepare("127.0.0.1", recorder->port(), "admin", "secret", kKey);
  const Outcome<void> connected = controller->connect();
  ASSERT_FALSE(connected);
  EXPECT_EQ(connected.failure().kind, Failure::Kind::kRefused);
  EXPECT_EQ(connected.failure().text, "the recorder refused the user name or password");
  EXPECT_FALSE(controller->missingPasswordKey());
  EXPECT_FALSE(controller->isConnected());
  EXPECT_EQ(controller->lastResult(), kResultUserRefused);
  EXPECT_EQ(controller->cameraCount(), 0u);
  EXPECT_EQ(log->entries(),
            (Entries{"reset", "afresh", "slot 1", "recorder USERLOGIN", "takeOver", "reset"}))
      << "the text session lets go of the refused login's connection";
  EXPECT_EQ(recorder->methods(), (Entries{"USERLOGIN"}));
}

TEST(SessionControllerTextSessionTest, WithoutATextSessionConnectionsHaveNone) {
  FakeRecorder recorder;
  recorder.answer("USERLOGIN", kHarrier31Login);
  CSessionController controller(kGuid);
  controller.prepare("127.0.0.1", recorder.port(), "admin", "secret", kKey);
  ASSERT_TRUE(controller.connect());
  recorder.answer("USERLOGOUT", "ZASP/1.0 200 OK\r\n\r\n");
  EXPECT_TRUE(controller.logout());
}

// What the fakes saw since the given number of entries.
Entries entriesSince(const testing::CallLog& log, std::size_t start) {
  const Entries entries = log.entries();
  return Entries(entries.begin() + static_cast<std::ptrdiff_t>(start), entries.end());
}

TEST_F(SessionControllerTest, LogoutAsksTheRecorderFirstThenEndsTheTextSession) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  const std::size_t start = log->entries().size();
  EXPECT_TRUE(controller->logout());
  EXPECT_FALSE(controller->isConnected());
  EXPECT_EQ(textSession.textThreadState(), TextSessionHandOver::ThreadState::kNeverRun);
  EXPECT_EQ(entriesSince(*log, start), (Entries{"recorder USERLOGOUT", "textLogout", "reset"}));
}

TEST_F(SessionControllerTest, ARefusedLogoutStillEndsTheSession) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  recorder->answer("USERLOGOUT", "ZASP/1.0 403 Forbidden\r\n\r\n");
  const std::size_t start = log->entries().size();
  const Outcome<void> logout = controller->logout();
  ASSERT_FALSE(logout);
  EXPECT_EQ(logout.failure().describe(), "USERLOGOUT answer: status 403 Forbidden");
  EXPECT_FALSE(controller->isConnected());
  EXPECT_EQ(entriesSince(*log, start), (Entries{"recorder USERLOGOUT", "textLogout", "reset"}));
}

TEST_F(SessionControllerTest, LogoutWithTheRecorderGoneStillResetsTheTextSession) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  recorder.reset();
  const std::size_t start = log->entries().size();
  EXPECT_FALSE(controller->logout());
  EXPECT_FALSE(controller->isConnected());
  EXPECT_EQ(entriesSince(*log, start), (Entries{"textLogout", "reset"}));
}

TEST_F(SessionControllerTest, LogoutWhenNotConnectedSendsNothing) {
  EXPECT_FALSE(controller->logout());
  controller->prepare("127.0.0.1", recorder->port(), "admin", "secret", kKey);
  EXPECT_FALSE(controller->logout());
  EXPECT_EQ(recorder->connections(), 0);
}

TEST_F(SessionControllerTest, DestructionLogsOutAConnectedSession) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  controller.reset();
  EXPECT_EQ(recorder->methods().back(), "USERLOGOUT");
}

TEST_F(SessionControllerTest, DestructionCanBeToldNotToLogOut) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  controller->setLogoutOnDestroy(false);
  controller.reset();
  EXPECT_EQ(recorder->methods().back(), "QUERYIODEV");
}

TEST_F(SessionControllerTest, PrepareStartsTheNextConnectionFromScratch) {
  ASSERT_EQ(connectTo(kHarrier32Login), kResultOk);
  controller->prepare("recorder.example", 6000, "guest", "pw", kKey);
  EXPECT_FALSE(controller->isConnected());
  EXPECT_EQ(controller->cameraCount(), 0u);
  EXPECT_TRUE(controller->ioDevices().empty());
  EXPECT_EQ(textSession.textThreadState(), TextSessionHandOver::ThreadState::kNeverRun)
      << "the previous connection's text channel is let go";
  EXPECT_EQ(controller->sessionNumber(), 0u);
  EXPECT_EQ(controller->serverVersion().major, 0);
  EXPECT_EQ(controller->sessionUrl(), "zasp://recorder.example/");
  EXPECT_EQ(controller->port(), 6000);
  EXPECT_EQ(controller->controlClient().nextSequence(), 0);
  EXPECT_EQ(controller->controlClient().storedTarget().port, kDefaultRecorderPort);
}

TEST_F(SessionControllerTest, PostedTasksRunInTurnOnTheControllersThread) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  recorder->answer("PTZCONTROL", "ZASP/1.0 200 OK\r\n\r\n");
  std::promise<std::vector<std::string>> done;
  std::vector<std::string> words;
  std::thread::id ranOn;
  for (const char* word : {"PanLeft", "PanStop"}) {
    ASSERT_TRUE(controller->post([&, word, requests = camera(0).ptzRequests()] {
      ranOn = std::this_thread::get_id();
      EXPECT_TRUE(requests.control(word));
      words.push_back(word);
    }));
  }
  ASSERT_TRUE(controller->post([&] { done.set_value(words); }));
  EXPECT_EQ(done.get_future().get(), (Entries{"PanLeft", "PanStop"}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
  const Entries methods = recorder->methods();
  EXPECT_EQ(Entries(methods.end() - 2, methods.end()), (Entries{"PTZCONTROL", "PTZCONTROL"}));
}

// A request the recorder never answers would hold the controller's end for its 30 s time-out.
TEST_F(SessionControllerTest, GoingEndsAPostedRequestThatWaitsForItsAnswer) {
  ASSERT_EQ(connectTo(kHarrier31Login), kResultOk);
  controller->setLogoutOnDestroy(false);
  testing::LoopbackPeer silent([](int handle) {
    testing::readRequestHead(handle);
    testing::readBytes(handle, 1);  // until the client lets go
  });
  std::promise<void> started;
  std::atomic<bool> answered{false};
  CControlClient& client = controller->controlClient();
  client.setPort(silent.port());
  ASSERT_TRUE(controller->post([&] {
    started.set_value();
    answered =
        client.exchange(client.begin("zasp://127.0.0.1/"), requests::kQueryIoDevices, {uint32_t{1}})
            .ok();
  }));
  started.get_future().wait();
  const auto before = std::chrono::steady_clock::now();
  controller.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace pocketeye
