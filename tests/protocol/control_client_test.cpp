#include "protocol/control_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_recorder.h"
#include "support/loopback_peer.h"

namespace pocketeye {
namespace {

TEST(ControlClientTest, CountsFromZeroAndResetsForANewConnection) {
  CControlClient client;
  client.setPort(9000);
  const CControlClient::Target target = client.begin("zasp://10.0.0.9/");
  EXPECT_EQ(target.host, "10.0.0.9");
  EXPECT_EQ(target.port, 9000);
  EXPECT_EQ(client.format(target, requests::kUserLogout, {uint32_t{12}}),
            "USERLOGOUT zasp://10.0.0.9/ ZASP/1.0\r\nCSeq: 0\r\nUser-Session-No: 12\r\n\r\n");
  const CControlClient::Target stored = client.storedTarget();
  EXPECT_EQ(stored.url, "zasp://10.0.0.9/");
  EXPECT_NE(client.format(stored, requests::kUserLogout, {uint32_t{12}}).find("CSeq: 1\r\n"),
            std::string::npos);
  client.reset();
  EXPECT_EQ(client.nextSequence(), 0);
  EXPECT_EQ(client.storedTarget().url, "");
  EXPECT_EQ(client.storedTarget().port, kDefaultRecorderPort);
}

// A recorder's side that writes down each request head and answers 200, once let.
class AnsweringPeer {
 public:
  explicit AnsweringPeer(std::shared_future<void> answerWhen = {})
      : peer_([this, answerWhen](int handle) {
          std::string head = testing::readRequestHead(handle);
          {
            std::lock_guard lock(mutex_);
            head_ = std::move(head);
          }
          if (answerWhen.valid()) answerWhen.wait();
          testing::writeAll(handle, "ZASP/1.0 200 OK\r\n\r\n");
        }) {}

  uint16_t port() const { return peer_.port(); }
  std::string head() {
    std::lock_guard lock(mutex_);
    return head_;
  }

 private:
  std::mutex mutex_;
  std::string head_;
  testing::LoopbackPeer peer_;  // last: serves only once the rest exists
};

// The pin-state poller's request that the recorder holds back, and a PTZ word beside it.
TEST(ControlClientTest, ARequestWaitingForItsAnswerKeepsNoOtherWaiting) {
  std::promise<void> release;
  AnsweringPeer holding(release.get_future().share());
  AnsweringPeer answering;
  CControlClient client;
  client.setPort(holding.port());
  std::atomic<bool> heldAnswered{false};
  std::thread poller([&] {
    heldAnswered = client
                       .exchange(client.begin("zasp://127.0.0.1/"), requests::kQueryPinState,
                                 {uint32_t{5}, std::string_view("io"), uint32_t{0}})
                       .ok();
  });
  while (holding.head().empty())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  client.setPort(answering.port());
  const Outcome<ControlAnswer> word =
      client.exchange(client.begin("zasp://127.0.0.1/live#1"), requests::kPtzControl1,
                      {uint32_t{5}, std::string_view("PanLeft")});
  EXPECT_TRUE(word) << word.failure().describe();
  EXPECT_FALSE(heldAnswered) << "the word went out while the poll waited";
  release.set_value();
  poller.join();
  EXPECT_TRUE(heldAnswered);
  EXPECT_NE(holding.head().find("CSeq: 0\r\n"), std::string::npos) << holding.head();
  EXPECT_NE(answering.head().find("CSeq: 1\r\n"), std::string::npos) << answering.head();
}

// The request's answer or, when it failed, why.
Outcome<ControlAnswer> exchangeWith(const testing::FakeRecorder& recorder,
                                    const ExchangeOptions& options = {}) {
  CControlClient client;
  client.setPort(recorder.port());
  return client.exchange(client.begin("zasp://127.0.0.1/"), requests::kGetProfiles, {uint32_t{9}},
                         options);
}

struct StatusCase {
  const char* name;
  std::string answer;
  bool succeeds;
  std::string failure;  // what the failure describes
};

class ExchangeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExchangeStatusTest, SucceedsOnlyOnStatus200AfterTheRequestsVersion) {
  testing::FakeRecorder recorder;
  recorder.answer("GETPROFILES", GetParam().answer);
  const auto answer = exchangeWith(recorder);
  ASSERT_EQ(answer.ok(), GetParam().succeeds);
  EXPECT_EQ(recorder.lastRequest(),
            "GETPROFILES zasp://127.0.0.1/ ZASP/2.0\r\nCSeq: 0\r\nUser-Session-No: 9\r\n\r\n");
  if (answer) {
    EXPECT_EQ(answer->headers, GetParam().answer);
  } else {
    EXPECT_EQ(answer.failure().describe(), GetParam().failure);
    EXPECT_EQ(answer.failure().request, "GETPROFILES");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExchangeStatusTest,
    ::testing::Values(StatusCase{"ok", "ZASP/2.0 200 OK\r\nX-Note: 1\r\n\r\n", true, ""},
                      StatusCase{"not_found", "ZASP/2.0 404 Not Found\r\n\r\n", false,
                                 "GETPROFILES answer: status 404 Not Found"},
                      StatusCase{"other_version", "ZASP/1.0 200 OK\r\n\r\n", false,
                                 "GETPROFILES answer: no ZASP/2.0 status"},
                      StatusCase{"no_number", "ZASP/2.0 OK\r\n\r\n", false,
                                 "GETPROFILES answer: no ZASP/2.0 status"},
                      StatusCase{"closed_before_the_empty_line", "ZASP/2.0 200 OK\r\n", false,
                                 "GETPROFILES answer: the recorder closed the connection"},
                      StatusCase{"closed_without_an_answer", "", false,
                                 "GETPROFILES answer: the recorder closed the connection"}),
    [](const auto& row) { return std::string(row.param.name); });

struct BodyCase {
  const char* name;
  BodyRule rule;
  std::string lengthHeader;  // empty: no Content-Length
  std::size_t bytesSent;
  bool succeeds;
};

class ExchangeBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(ExchangeBodyTest, ReadsBodiesWithinTheirBoundsOnly) {
  const BodyCase& c = GetParam();
  const std::string length =
      c.lengthHeader.empty() ? "" : "Content-Length: " + c.lengthHeader + "\r\n";
  std::string body(c.bytesSent, 'b');
  if (!body.empty()) body.back() = 'e';
  testing::FakeRecorder recorder;
  recorder.answer("GETPROFILES", "ZASP/2.0 200 OK\r\n" + length + "\r\n" + body);
  const auto answer = exchangeWith(recorder, {.body = c.rule});
  ASSERT_EQ(answer.ok(), c.succeeds) << (answer ? "" : answer.failure().describe());
  if (answer) {
    EXPECT_EQ(std::string(answer->body.begin(), answer->body.end()), body);
  }
}

constexpr std::size_t kMiB = 1024 * 1024;

// A body past its bound is sent whole, so only the bound can make the request fail.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ExchangeBodyTest,
    ::testing::Values(
        BodyCase{"snapshot_at_its_bound", kSnapshotBody, "16777216", kMaxSnapshotBytes, true},
        BodyCase{"snapshot_past_its_bound", kSnapshotBody, "16777217", kMaxSnapshotBytes + 1,
                 false},
        BodyCase{"snapshot_of_all_bits", kSnapshotBody, "4294967295", 0, false},
        BodyCase{"snapshot_length_read_unsigned", kSnapshotBody, "-1", 0, false},
        BodyCase{"snapshot_empty", kSnapshotBody, "0", 0, true},
        BodyCase{"profiles_at_their_bound", kProfileTextBody, "1048576", kMiB, true},
        BodyCase{"profiles_past_their_bound", kProfileTextBody, "1048577", kMiB + 1, false},
        BodyCase{"profiles_negative", kProfileTextBody, "-1", 0, false},
        BodyCase{"profiles_without_length", kProfileTextBody, "", 0, true},
        BodyCase{"presets_at_their_bound", kPresetRecordBody, "1048576", kMiB, true},
        BodyCase{"presets_past_their_bound", kPresetRecordBody, "1048577", kMiB + 1, false},
        BodyCase{"presets_empty", kPresetRecordBody, "0", 0, false},
        BodyCase{"presets_without_length", kPresetRecordBody, "", 0, false},
        BodyCase{"body_cut_short", kPresetRecordBody, "10", 4, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ControlClientExchangeTest, BodyThatStopsShortSaysHowLongItShouldHaveBeen) {
  testing::FakeRecorder recorder;
  recorder.answer("GETPROFILES", "ZASP/2.0 200 OK\r\nContent-Length: 1000000\r\n\r\nshort");
  const auto answer = exchangeWith(recorder, {.body = kProfileTextBody});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().describe(),
            "GETPROFILES answer: the recorder closed the connection in the body of 1000000 bytes");
  EXPECT_EQ(answer.failure().systemError, ECONNRESET);
}

TEST(ControlClientExchangeTest, WithoutAConnectionOnlyTheSnapshotStyleTakesANumber) {
  uint16_t closedPort = 0;
  {
    testing::FakeRecorder gone;
    closedPort = gone.port();
  }
  CControlClient client;
  client.setPort(closedPort);
  EXPECT_FALSE(
      client.exchange(client.begin("zasp://127.0.0.1/"), requests::kGetProfiles, {uint32_t{1}}));
  EXPECT_EQ(client.nextSequence(), 0);
  const auto answer = client.exchange(client.storedTarget(), requests::kGetProfiles, {uint32_t{1}},
                                      {.withoutConnection = WithoutConnection::kFailAtSend});
  EXPECT_EQ(client.nextSequence(), 1);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.failure().describe(),
            "connect to 127.0.0.1:" + std::to_string(closedPort) + ": connection refused")
      << "the send failed for want of the connection";
}

TEST(ControlClientExchangeTest, AnUnreachableHostIsAFailureNotAnException) {
  CControlClient client;
  EXPECT_FALSE(client.exchange(client.begin("no-scheme"), requests::kGetProfiles, {uint32_t{1}}));
  EXPECT_FALSE(
      client.exchange(client.begin("zasp://host.invalid/"), requests::kGetProfiles, {uint32_t{1}}));
}

}  // namespace
}  // namespace pocketeye
