#include "protocol/control_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fake_recorder.h"

namespace pocketeye {
namespace {

TEST(ControlClientTest, CountsFromZeroAndResetsForANewConnection) {
  CControlClient client;
  client.setPort(9000);
  {
    auto request = client.begin("zasp://10.0.0.9/");
    EXPECT_EQ(request.host(), "10.0.0.9");
    EXPECT_EQ(request.port(), 9000);
    EXPECT_EQ(request.format(requests::kUserLogout, {uint32_t{12}}),
              "USERLOGOUT zasp://10.0.0.9/ ZASP/1.0\r\nCSeq: 0\r\nUser-Session-No: 12\r\n\r\n");
  }
  {
    auto request = client.beginWithStoredUrl();
    EXPECT_EQ(request.url(), "zasp://10.0.0.9/");
    EXPECT_NE(request.format(requests::kUserLogout, {uint32_t{12}}).find("CSeq: 1\r\n"),
              std::string::npos);
  }
  client.reset();
  EXPECT_EQ(client.nextSequence(), 0);
  auto request = client.beginWithStoredUrl();
  EXPECT_EQ(request.url(), "");
  EXPECT_EQ(request.port(), kDefaultRecorderPort);
}

TEST(ControlClientTest, ARequestHoldsTheClientUntilItEnds) {
  CControlClient client;
  std::atomic<bool> secondStarted{false};
  std::thread second;
  {
    auto first = client.begin("zasp://a/");
    second = std::thread([&] {
      auto request = client.begin("zasp://b/");
      secondStarted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondStarted) << "the poller must wait for the request in flight";
    EXPECT_EQ(first.host(), "a");
  }
  second.join();
  EXPECT_TRUE(secondStarted);
}

std::optional<ControlAnswer> exchangeWith(const testing::FakeRecorder& recorder,
                                          const ExchangeOptions& options = {},
                                          Failure* failure = nullptr) {
  CControlClient client;
  client.setPort(recorder.port());
  auto answer =
      client.begin("zasp://127.0.0.1/").exchange(requests::kGetProfiles, {uint32_t{9}}, options);
  if (failure != nullptr) *failure = client.lastFailure();
  return answer;
}

struct StatusCase {
  const char* name;
  std::string answer;
  bool succeeds;
  std::string failure;  // lastFailure().describe() afterwards
};

class ExchangeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExchangeStatusTest, SucceedsOnlyOnStatus200AfterTheRequestsVersion) {
  testing::FakeRecorder recorder;
  recorder.answer("GETPROFILES", GetParam().answer);
  Failure failure;
  const auto answer = exchangeWith(recorder, {}, &failure);
  ASSERT_EQ(answer.has_value(), GetParam().succeeds);
  EXPECT_EQ(recorder.lastRequest(),
            "GETPROFILES zasp://127.0.0.1/ ZASP/2.0\r\nCSeq: 0\r\nUser-Session-No: 9\r\n\r\n");
  if (answer) {
    EXPECT_EQ(answer->headers, GetParam().answer);
  }
  EXPECT_EQ(failure.describe(), GetParam().failure);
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
  Failure failure;
  const auto answer = exchangeWith(recorder, {.body = c.rule}, &failure);
  ASSERT_EQ(answer.has_value(), c.succeeds);
  EXPECT_EQ(failure.empty(), c.succeeds) << failure.describe();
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
  Failure failure;
  EXPECT_FALSE(exchangeWith(recorder, {.body = kProfileTextBody}, &failure));
  EXPECT_EQ(failure.describe(),
            "GETPROFILES answer: the recorder closed the connection in the body of 1000000 bytes");
  EXPECT_EQ(failure.systemError, ECONNRESET);
}

TEST(ControlClientExchangeTest, WithoutAConnectionOnlyTheSnapshotStyleTakesANumber) {
  uint16_t closedPort = 0;
  {
    testing::FakeRecorder gone;
    closedPort = gone.port();
  }
  CControlClient client;
  client.setPort(closedPort);
  EXPECT_FALSE(client.begin("zasp://127.0.0.1/").exchange(requests::kGetProfiles, {uint32_t{1}}));
  EXPECT_EQ(client.nextSequence(), 0);
  EXPECT_FALSE(
      client.beginWithStoredUrl().exchange(requests::kGetProfiles, {uint32_t{1}},
                                           {.withoutConnection = WithoutConnection::kFailAtSend}));
  EXPECT_EQ(client.nextSequence(), 1);
  EXPECT_EQ(client.lastFailure().describe(),
            "connect to 127.0.0.1:" + std::to_string(closedPort) + ": connection refused")
      << "the send failed for want of the connection";
}

TEST(ControlClientExchangeTest, AnUnreachableHostIsAFailureNotAnException) {
  CControlClient client;
  EXPECT_FALSE(client.begin("no-scheme").exchange(requests::kGetProfiles, {uint32_t{1}}));
  EXPECT_FALSE(
      client.begin("zasp://host.invalid/").exchange(requests::kGetProfiles, {uint32_t{1}}));
}

}  // namespace
}  // namespace pocketeye
