// pocketeye-cli against a recorder that floods, trickles, stays silent or lies: every command
// ends within the answer's deadline with its exit status and a line that names the cause,
// costs little CPU while it waits, and Ctrl+C ends it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::CliAgainstSim;
using testing::CommandResult;

nlohmann::json hostileConfig(const nlohmann::json& hostile) {
  nlohmann::json config = testing::harrierConfig();
  config["hostile"] = hostile;
  return config;
}

struct FastCase {
  const char* name;
  nlohmann::json hostile;
  std::vector<std::string> command;
  int exitCode;
  std::string cause;  // on the error line
};

class FastHostileRecorderTest : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastHostileRecorderTest, EndsAtOnceAndNamesTheCause) {
  const FastCase& c = GetParam();
  CliAgainstSim cli(hostileConfig(c.hostile));
  const std::string file = (cli.folder().path() / "out.jpg").string();
  std::vector<std::string> command = c.command;
  if (command.front() == "snapshot") command.push_back(file);
  const CommandResult result = cli.run(command);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_NE(result.err.find(c.cause), std::string::npos) << result.err;
  EXPECT_LT(result.elapsed, 15s);
  EXPECT_LT(result.cpu, 3s) << "reading a bounded answer costs little";
}

INSTANTIATE_TEST_SUITE_P(
    Recorders, FastHostileRecorderTest,
    ::testing::Values(
        FastCase{"zero_byte_flood",
                 {{"method", "USERLOGIN"}, {"mode", "zeroFlood"}},
                 {"probe"},
                 4,
                 "USERLOGIN answer: header block over 64 KiB"},
        FastCase{"endless_header_line",
                 {{"method", "USERLOGIN"}, {"mode", "endlessLine"}},
                 {"probe"},
                 4,
                 "USERLOGIN answer: header block over 64 KiB"},
        FastCase{"time_zone_block_beyond_its_bytes",
                 {{"method", "USERLOGIN"}, {"mode", "lyingLength"}, {"claimedBytes", 60000}},
                 {"probe"},
                 4,
                 "USERLOGIN answer: no data for 5 s in the time-zone block"},
        FastCase{"content_length_beyond_its_body",
                 {{"method", "GETSNAPSHOT"}, {"mode", "lyingLength"}, {"claimedBytes", 8000000}},
                 {"snapshot", "0"},
                 5,
                 "GETSNAPSHOT answer: no data for 5 s in the body of 8000000 bytes"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HostileRecorderTest, ABodyThatNeverComesTakesNoMemoryForWhatItClaims) {
  CliAgainstSim plain(testing::harrierConfig());
  const CommandResult honest =
      plain.run({"snapshot", "0", (plain.folder().path() / "a.jpg").string()});
  ASSERT_EQ(honest.exitCode, 0) << honest.err;
  CliAgainstSim lying(hostileConfig(
      {{"method", "GETSNAPSHOT"}, {"mode", "lyingLength"}, {"claimedBytes", 16000000}}));
  const CommandResult result =
      lying.run({"snapshot", "0", (lying.folder().path() / "b.jpg").string()});
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_LT(result.maxResidentKiB, honest.maxResidentKiB + 4 * 1024)
      << "memory follows the bytes that came, not the 16 MB announced";
}

// Both take the whole deadline, so they run side by side.
TEST(HostileRecorderTest, ATrickleAndASilenceEndAtTheAnswersDeadlineWithLittleCpu) {
  const auto probeAgainst = [](const nlohmann::json& hostile) {
    return std::async(std::launch::async, [hostile] {
      CliAgainstSim cli(hostileConfig(hostile));
      return cli.run({"probe"});
    });
  };
  auto dribbling =
      probeAgainst({{"method", "USERLOGIN"}, {"mode", "dribble"}, {"intervalMs", 5000}});
  auto silent = probeAgainst({{"method", "USERLOGIN"}, {"mode", "silent"}});
  // A recorder that sends not a byte did not answer the login at all.
  for (const auto& [result, told] :
       {std::pair{dribbling.get(), "USERLOGIN answer: header block not complete within 60 s"},
        std::pair{silent.get(), "USERLOGIN answer: no answer within 60 s"}}) {
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find(told), std::string::npos) << result.err;
    EXPECT_GE(result.elapsed, 59s);
    EXPECT_LT(result.elapsed, 75s);
    EXPECT_LT(result.cpu, 2s) << "waiting costs next to nothing";
  }
}

class StopDuringLoginTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(StopDuringLoginTest, CtrlCEndsTheCommandAtOnce) {
  CliAgainstSim cli(hostileConfig({{"method", "USERLOGIN"}, {"mode", "silent"}}));
  const CommandResult result = cli.run(GetParam(), "s3cret", testing::kSimPasswordKey, 1000ms);
  EXPECT_EQ(result.exitCode, 130) << result.err;
  EXPECT_LT(result.afterInterrupt, 1500ms);
  EXPECT_NE(result.err.find("stopped during the login"), std::string::npos) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out)["stopped"], true);
}

INSTANTIATE_TEST_SUITE_P(Commands, StopDuringLoginTest,
                         ::testing::Values(std::vector<std::string>{"events"},
                                           std::vector<std::string>{"watch", "0"},
                                           std::vector<std::string>{"wall"}),
                         [](const auto& row) { return row.param.front(); });

TEST(StopAfterLoginTest, CtrlCDuringASlowRequestLogsOutAndEnds) {
  // The login goes through; the profiles that follow it never come.
  auto config = testing::fullConfig();
  config["hostile"] = {{"method", "GETPROFILES"}, {"mode", "silent"}};
  CliAgainstSim cli(config);
  const CommandResult result = cli.run({"events"}, "s3cret", testing::kSimPasswordKey, 1000ms);
  EXPECT_EQ(result.exitCode, 130) << result.err;
  EXPECT_LT(result.afterInterrupt, 1500ms);
  std::vector<std::string> methods;
  for (const auto& request : cli.requests(3))
    methods.push_back(request["method"]);
  ASSERT_GE(methods.size(), 3u);
  EXPECT_EQ(methods[0], "USERLOGIN");
  EXPECT_EQ(methods[1], "GETPROFILES");
  EXPECT_EQ(methods.back(), "USERLOGOUT") << "the session that was opened is closed";
  EXPECT_EQ(result.err.find("waiting for"), std::string::npos) << "a second is no wait to tell";
}

class SilentRecorderTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SilentRecorderTest, AWaitOfFiveSecondsIsToldWithTheRequest) {
  auto config = testing::fullConfig();
  config["hostile"] = {{"method", GetParam()}, {"mode", "silent"}};
  CliAgainstSim cli(config);
  const CommandResult result = cli.run({"events"}, "s3cret", testing::kSimPasswordKey, 6500ms);
  EXPECT_EQ(result.exitCode, 130) << result.err;
  EXPECT_NE(result.err.find("pocketeye-cli: waiting for 127.0.0.1:" + std::to_string(cli.port()) +
                            " to answer " + GetParam() + " ...\n"),
            std::string::npos)
      << result.err;
}

INSTANTIATE_TEST_SUITE_P(Requests, SilentRecorderTest,
                         ::testing::Values("USERLOGIN", "GETPROFILES"),
                         [](const auto& row) { return row.param; });
// After the login the recorder reads nothing more on the text channel and pushes messages that
// each want an acknowledgement, until the client's acknowledgements find no room.
nlohmann::json recorderThatStopsReading() {
  nlohmann::json config = testing::harrierConfig();
  config["textSession"] = {{"stopReading", {{"atMs", 0}}}};
  return config;
}

bool loggedOut(const CliAgainstSim& cli) {
  const auto requests = cli.requests(2);
  return !requests.empty() && requests.back()["method"] == "USERLOGOUT";
}

TEST(RecorderThatStopsReadingTest, EventsEndsWithTheLostChannelNoticeAndLogsOut) {
  CliAgainstSim cli(recorderThatStopsReading());
  const CommandResult result = cli.run({"events", "--seconds", "60"});
  EXPECT_EQ(result.exitCode, 6) << result.err;
  EXPECT_NE(result.out.find(R"({"code":5,"message":"UM_KICKED")"), std::string::npos) << result.out;
  EXPECT_LT(result.elapsed, 30s) << "the stuck acknowledgement ends the channel, not the 60 s";
  EXPECT_TRUE(loggedOut(cli));
}

TEST(RecorderThatStopsReadingTest, CtrlCEndsEventsAtOnceAndLogsOut) {
  CliAgainstSim cli(recorderThatStopsReading());
  // By then the answers fill the connection (within a second), and the send that found no room
  // waits for its deadline (5 s).
  const CommandResult result = cli.run({"events"}, "s3cret", testing::kSimPasswordKey, 3000ms);
  EXPECT_EQ(result.exitCode, 0) << "Ctrl+C is how events ends: " << result.err;
  EXPECT_LT(result.afterInterrupt, 1500ms) << "the logout does not wait behind the stuck send";
  EXPECT_TRUE(loggedOut(cli));
}

}  // namespace
}  // namespace pocketeye
