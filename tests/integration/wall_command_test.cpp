#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;

// A recorder with one camera of each picture codec.
nlohmann::json threeCameraConfig() {
  nlohmann::json config = testing::harrierConfig();
  config["cameras"] = nlohmann::json::array();
  const char* codecs[] = {"H264", "ZAM4", "ZAMJ"};
  for (int channel = 0; channel < 3; ++channel) {
    config["cameras"].push_back(
        {{"id", 20 + channel},
         {"channel", channel},
         {"type", 3},
         {"profiles", {{{"name", "H.264"}}}},
         {"stream", {{"codec", codecs[channel]}, {"size", "176x144"}, {"frameRate", 25}}}});
  }
  return config;
}

nlohmann::json runWall(CliAgainstSim& cli, const std::vector<std::string>& options) {
  std::vector<std::string> command{"wall"};
  command.insert(command.end(), options.begin(), options.end());
  const CommandResult result = cli.run(command);
  EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
  return nlohmann::json::parse(result.out);
}

TEST(WallCommandTest, EveryCameraPlaysInTheWall) {
  CliAgainstSim cli(threeCameraConfig());
  const auto screenshot = cli.folder().path() / "wall.png";
  const auto json =
      runWall(cli, {"--seconds", "6", "--grid", "1", "--screenshot", screenshot.string()});
  ASSERT_EQ(json["channels"].size(), 3U);
  for (const auto& channel : json["channels"]) {
    EXPECT_EQ(channel["openResult"], 0) << channel;
    EXPECT_EQ(channel["status"], 1) << channel;
    EXPECT_GT(channel["pictures"], 0) << channel;
    EXPECT_EQ(channel["breaks"], 0) << channel;
  }
  EXPECT_GT(std::filesystem::file_size(screenshot), 0U);
}

// Four cameras whose JPEG headers claim 8192 x 8192: the budget for pictures has room for three.
TEST(WallCommandTest, AChannelPastTheBudgetForPicturesSaysSoAtVerbose) {
  nlohmann::json config = threeCameraConfig();
  config["cameras"].push_back(config["cameras"][2]);
  for (int channel = 0; channel < 4; ++channel) {
    auto& camera = config["cameras"][static_cast<std::size_t>(channel)];
    camera["id"] = 30 + channel;
    camera["channel"] = channel;
    camera["stream"] = {
        {"codec", "ZAMJ"}, {"size", "176x144"}, {"frameRate", 5}, {"claimedSize", "8192x8192"}};
  }
  CliAgainstSim cli(config);
  const CommandResult result = cli.run({"-v", "wall", "--seconds", "4"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("channel 3: pictures of 8192x8192 would take"), std::string::npos)
      << result.err;
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(result.err.find("channel " + std::to_string(channel) + ": pictures of"),
              std::string::npos)
        << result.err;
  }
}

TEST(WallCommandTest, AScreenshotThatCannotBeWrittenIsRefusedBeforeTheLogin) {
  CliAgainstSim cli(threeCameraConfig());
  const auto screenshot = cli.folder().path() / "no-such-folder" / "wall.png";
  const CommandResult result =
      cli.run({"wall", "--seconds", "1", "--screenshot", screenshot.string()});
  EXPECT_EQ(result.exitCode, 5) << result.err;
  EXPECT_EQ(result.err,
            "pocketeye-cli: cannot write " + screenshot.string() + ": no such file or directory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(cli.requests(0).empty()) << "nothing was sent";
}

TEST(WallCommandTest, AProfileOfNoCameraIsRefusedWithTheProfilesThereAre) {
  CliAgainstSim cli(threeCameraConfig());
  const CommandResult result = cli.run({"wall", "--seconds", "1", "--profile", "Nope"});
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.err,
            "pocketeye-cli: camera 0 has no profile \"Nope\"; its profiles: "
            "\"Minimum\", \"Low\", \"H.264\"\n");
}

// The outage outlasts two reopening periods: the reopenings it refuses are tried again.
TEST(WallCommandTest, ChannelsLostInAnOutageAreOpenedAgainAndPlay) {
  nlohmann::json config = threeCameraConfig();
  config["cameras"].erase(2);
  config["mediaOutage"] = {{"atMs", 4000}, {"durationMs", 5000}};
  CliAgainstSim cli(config);
  const auto json = runWall(cli, {"--seconds", "16", "--reopen-seconds", "2"});
  for (const auto& channel : json["channels"]) {
    EXPECT_EQ(channel["breaks"], 1) << channel;
    EXPECT_GE(channel["reopened"], 2) << channel;
    EXPECT_EQ(channel["status"], 1) << channel;
    EXPECT_GT(channel["pictures"], 0) << channel;
  }
}

TEST(WallCommandTest, AChannelWhoseSetUpIsRefusedIsOpenedAgainUntilItPlays) {
  nlohmann::json config = threeCameraConfig();
  config["cameras"][1]["stream"]["faults"] = {{"setupRefusals", 2}};
  CliAgainstSim cli(config);
  const auto json = runWall(cli, {"--seconds", "10", "--reopen-seconds", "2"});
  const auto& refused = json["channels"][1];
  EXPECT_EQ(refused["openResult"], 503) << refused;
  EXPECT_GE(refused["reopened"], 2) << refused;
  EXPECT_EQ(refused["breaks"], 0) << "a refused open is no break: " << refused;
  EXPECT_EQ(refused["status"], 1) << refused;
  EXPECT_GT(refused["pictures"], 0) << refused;
  int setUps = 0;
  for (const auto& request : cli.requests()) {
    if (request["method"] == "SETUP" && request["url"] == "zasp://127.0.0.1/live#21_Minimum")
      ++setUps;
  }
  EXPECT_EQ(setUps, 3) << "twice refused, then taken, then left alone";
}

}  // namespace
}  // namespace pocketeye
