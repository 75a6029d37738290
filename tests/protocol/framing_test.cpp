#include "protocol/framing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "net/byte_reader.h"
#include "net/socket_error.h"
#include "net/tcp_socket.h"
#include "support/loopback_peer.h"

namespace pocketeye {
namespace {

using testing::SocketPair;

constexpr std::string_view kAnswer =
    "ZASP/1.0 200 OK\r\n"
    "CSeq: 3\r\n"
    "Server-Type:   Harrier  \r\n"
    "User-Session-No: 4000000000\r\n"
    "User-Valid: -1\r\n"
    "IO-Control: 0;extra\r\n"
    "Note: Camera-Count: 9\r\n"
    "Camera-Count: 2\r\n"
    "Empty:\r\n"
    "Spaced-Number:\r\n  17\r\n"
    "Not-Number: x12\r\n"
    "\r\n";

struct LookupCase {
  const char* name;
  std::string_view header;
  bool found;
  int32_t intValue;  // headerInt's out value, starting from 99
  std::string text;  // headerText's out value, starting from "old"
  std::string token;
};

class HeaderLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(HeaderLookupTest, FollowsTheLookupRules) {
  const LookupCase& c = GetParam();
  int32_t intValue = 99;
  std::string text = "old";
  std::string token = "old";
  EXPECT_EQ(headerText(kAnswer, c.header, text), c.found);
  EXPECT_EQ(headerToken(kAnswer, c.header, token), c.found);
  headerInt(kAnswer, c.header, intValue);
  EXPECT_EQ(intValue, c.intValue);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(token, c.token);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderLookupTest,
    ::testing::Values(LookupCase{"leading_spaces_dropped_trailing_kept", "Server-Type:", true, 0,
                                 "Harrier  ", "Harrier"},
                      LookupCase{"negative", "User-Valid:", true, -1, "-1", "-1"},
                      LookupCase{"token_ends_at_semicolon", "IO-Control:", true, 0, "0;extra", "0"},
                      // The name inside an earlier header's value is the first occurrence.
                      LookupCase{"first_occurrence_wins", "Camera-Count:", true, 9, "9", "9"},
                      LookupCase{"empty_value", "Empty:", true, 0, "", ""},
                      LookupCase{"number_after_line_end", "Spaced-Number:", true, 17, "", ""},
                      LookupCase{"no_digits_gives_zero", "Not-Number:", true, 0, "x12", "x12"},
                      LookupCase{"missing_leaves_values", "Missing:", false, 99, "old", "old"},
                      LookupCase{"name_is_case_sensitive", "server-type:", false, 99, "old",
                                 "old"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HeaderLookupTest, NumbersReportWhetherOneWasRead) {
  uint32_t session = 0;
  EXPECT_TRUE(headerUInt(kAnswer, "User-Session-No:", session));
  EXPECT_EQ(session, 4000000000u);
  int32_t value = 5;
  EXPECT_FALSE(headerInt(kAnswer, "Not-Number:", value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(headerInt(kAnswer, "Missing:", value));
}

struct StatusCase {
  const char* name;
  std::string_view headers;
  std::string_view token;
  std::optional<int32_t> status;
};

class AnswerStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(AnswerStatusTest, ReadsTheNumberAfterTheToken) {
  EXPECT_EQ(answerStatus(GetParam().headers, GetParam().token), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AnswerStatusTest,
    ::testing::Values(
        StatusCase{"ok", "ZASP/2.0 200 OK\r\n\r\n", kVersion2Token, 200},
        StatusCase{"refused", "ZASP/1.0 401 Unauthorized\r\n\r\n", kVersion1Token, 401},
        StatusCase{"wrong_version_token", "ZASP/1.0 200 OK\r\n\r\n", kVersion2Token, std::nullopt},
        StatusCase{"other_way_round", "ZASP/2.0 200 OK\r\n\r\n", kVersion1Token, std::nullopt},
        StatusCase{"no_number", "ZASP/1.0 OK\r\n\r\n", kVersion1Token, std::nullopt},
        StatusCase{"token_anywhere", "X: y\r\nRTSP ZASP/1.0 404\r\n\r\n", kVersion1Token, 404}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HostFromUrlTest, TakesTheTextBetweenSchemeAndPath) {
  std::string host = "old";
  EXPECT_TRUE(hostFromUrl("zasp://recorder.local/", host));
  EXPECT_EQ(host, "recorder.local");
  EXPECT_TRUE(hostFromUrl("zasp://10.1.2.3/live#3_H.264", host));
  EXPECT_EQ(host, "10.1.2.3");
  EXPECT_TRUE(hostFromUrl("zasp://nopath", host));
  EXPECT_EQ(host, "nopath");
  EXPECT_FALSE(hostFromUrl("recorder.local/", host));
  EXPECT_EQ(host, "");
}

// The block read, or why not, so that a failure shows in a comparison.
std::string textOf(const Outcome<std::string>& block) {
  return block ? *block : "failed: " + block.failure().describe();
}

// The kind of the read's failure, when it failed.
std::optional<Failure::Kind> failedAs(const Outcome<std::string>& block) {
  if (block) return std::nullopt;
  return block.failure().kind;
}

class ReadHeaderBlockTest : public ::testing::Test {
 protected:
  ReadHeaderBlockTest() { socket.attach(pair.releaseOurs()); }
  SocketPair pair;
  CTcpSocket socket;
};

TEST_F(ReadHeaderBlockTest, StopsAtTheTerminatorAndLeavesTheBody) {
  testing::writeAll(pair.theirs, "ZASP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nBODY");
  EXPECT_EQ(textOf(readHeaderBlock(socket, kHeaderTerminator, 1000)),
            "ZASP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n");
  std::array<uint8_t, 4> body{};
  ASSERT_TRUE(socket.receiveExact(body, 1000));
  EXPECT_EQ(std::string(body.begin(), body.end()), "BODY");
}

TEST_F(ReadHeaderBlockTest, DropsZeroBytesAndDecodesTheCodePage) {
  using namespace std::string_literals;
  testing::writeAll(pair.theirs, "ZASP/1.0 200\0 OK\r\nName: Caf\xe9\r\n\0\r\n"s);
  EXPECT_EQ(textOf(readHeaderBlock(socket, kHeaderTerminator, 1000)),
            "ZASP/1.0 200 OK\r\nName: Caf\u00e9\r\n\r\n");
}

TEST_F(ReadHeaderBlockTest, PeerClosingBeforeTheEmptyLineFailsAtOnce) {
  testing::writeAll(pair.theirs, "ZASP/1.0 200 OK\r\n");
  pair.closeTheirs();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(failedAs(readHeaderBlock(socket, kHeaderTerminator, 60000)),
            Failure::Kind::kConnection);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST_F(ReadHeaderBlockTest, TimeOutIsPerByteSoASlowSenderIsRead) {
  std::thread slowSender([&] {
    for (const char c : std::string_view("ZASP/1.0 200\r\n\r\n")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      testing::writeAll(pair.theirs, std::string(1, c));
    }
  });
  EXPECT_EQ(textOf(readHeaderBlock(socket, kHeaderTerminator, 200)), "ZASP/1.0 200\r\n\r\n");
  slowSender.join();
}

TEST_F(ReadHeaderBlockTest, StalledAnswerFailsAfterThePerByteTimeOut) {
  testing::writeAll(pair.theirs, "ZASP/1.0 200 OK\r\n");
  const Outcome<std::string> block = readHeaderBlock(socket, kHeaderTerminator, 100);
  ASSERT_FALSE(block);
  EXPECT_EQ(block.failure().systemError, ETIMEDOUT);
}

TEST_F(ReadHeaderBlockTest, BlockPastTheBoundFails) {
  std::thread flood(
      [&] { testing::writeAll(pair.theirs, std::string(kMaxHeaderBlockBytes, 'A')); });
  EXPECT_EQ(failedAs(readHeaderBlock(socket, kHeaderTerminator, 1000)), Failure::Kind::kAnswer);
  flood.join();
}

// What a read that broke a bound says, or "" when it read a block or failed otherwise.
std::string failureOf(ByteSource& source, uint32_t timeoutMs, const HeaderBlockLimits& limits) {
  const Outcome<std::string> block = readHeaderBlock(source, kHeaderTerminator, timeoutMs, limits);
  if (block || block.failure().kind != Failure::Kind::kAnswer) return "";
  return block.failure().text;
}

TEST_F(ReadHeaderBlockTest, TrickleThatNeverEndsFailsAtTheDeadline) {
  std::atomic<bool> sending = true;
  std::thread trickle([&] {
    while (sending) {
      testing::writeAll(pair.theirs, "A");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(failureOf(socket, 1000, {.deadlineMs = 300}),
            "header block not complete within 300 ms");
  const auto took = std::chrono::steady_clock::now() - before;
  sending = false;
  trickle.join();
  EXPECT_GE(took, std::chrono::milliseconds(290));
  EXPECT_LT(took, std::chrono::milliseconds(900)) << "the per-byte time-out never ran out";
}

TEST_F(ReadHeaderBlockTest, SilentPeerFailsAtTheDeadlineWhenItComesBeforeTheByteTimeOut) {
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(failureOf(socket, 60000, {.deadlineMs = 200}),
            "header block not complete within 200 ms");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST(ReadHeaderBlockFromBytesTest, EveryByteCountsTowardTheBound) {
  using namespace std::string_literals;
  struct Flood {
    const char* what;
    std::string bytes;
  };
  const std::size_t bound = 1024;
  const std::vector<Flood> floods = {
      {"zero bytes, which the block drops", std::string(bound + 10, '\0')},
      {"an endless line", std::string(bound + 10, 'A')},
      {"zeros inside a line", "ZASP/1.0 200 OK\r\nX: "s + std::string(bound, '\0') + "\r\n\r\n"},
  };
  for (const Flood& flood : floods) {
    CByteReader reader(
        std::span(reinterpret_cast<const uint8_t*>(flood.bytes.data()), flood.bytes.size()));
    EXPECT_EQ(failureOf(reader, 0, {.maxBytes = bound}), "header block over 1 KiB") << flood.what;
    EXPECT_EQ(reader.remaining(), flood.bytes.size() - bound) << flood.what;
  }
}

TEST(ReadHeaderBlockFromBytesTest, ReadsTheBlockAndLeavesTheBody) {
  const std::string_view bytes = "ZASP/2.0 200 OK\r\nContent-Length: 4\r\n\r\nBODY";
  CByteReader reader(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(textOf(readHeaderBlock(reader, kHeaderTerminator, 0)),
            "ZASP/2.0 200 OK\r\nContent-Length: 4\r\n\r\n");
  EXPECT_EQ(reader.remaining(), 4u);
  CByteReader cut(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), 20));
  const Outcome<std::string> block = readHeaderBlock(cut, kHeaderTerminator, 0);
  ASSERT_FALSE(block);
  EXPECT_EQ(block.failure().systemError, ECONNRESET) << "read as a close";
}

}  // namespace
}  // namespace pocketeye
