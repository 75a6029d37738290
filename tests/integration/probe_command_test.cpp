#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;

TEST(ProbeCommandTest, SuccessfulProbePrintsTheRecorder) {
  CliAgainstSim cli(testing::harrierConfig());
  const CommandResult result = cli.run({"probe"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["login"], 0);
  EXPECT_EQ(json["server"]["type"], "Harrier");
  EXPECT_EQ(json["server"]["version"], "3,2,0,0");
  EXPECT_EQ(json["server"]["major"], 3);
  EXPECT_EQ(json["server"]["minor"], 2);
  EXPECT_EQ(json["server"]["atLeast32"], true);
  EXPECT_EQ(json["sessionNumber"], 500);
  EXPECT_EQ(json["hasTextSession"], 1);
  EXPECT_EQ(json["allowedChannels"], 256);
  EXPECT_EQ(json["ioControl"], 1);
  EXPECT_EQ(json["emap"], 1);
}

TEST(ProbeCommandTest, OtherRecorderTypesReadTheirVersionWithAPoint) {
  auto config = testing::harrierConfig();
  config["serverType"] = "Falcon";
  config["version"] = "3.2";
  CliAgainstSim cli(config);
  const auto json = nlohmann::json::parse(cli.run({"probe"}).out);
  EXPECT_EQ(json["server"]["type"], "Falcon");
  EXPECT_EQ(json["server"]["atLeast32"], true);
}

TEST(ProbeCommandTest, NamesThatAreNoUtf8ArriveWithReplacementCharacters) {
  const std::string replacement = "\uFFFD";
  auto config = testing::harrierConfig();
  config["codePage"] = "UTF-8";
  config["cameras"][0]["nameBytes"] = "446f6f72f4908080";  // "Door", then past U+10FFFF
  config["cameras"][1]["nameBytes"] = "c0af";              // an overlong "/"
  CliAgainstSim cli(config);
  const CommandResult result = cli.run({"probe"}, "s3cret", testing::kSimPasswordKey, std::nullopt,
                                       {{"POCKETEYE_CODE_PAGE", "UTF-8"}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto cameras = nlohmann::json::parse(result.out).at("cameras");
  ASSERT_EQ(cameras.size(), 2u) << result.out;
  EXPECT_EQ(cameras[0].at("name"), "Door" + replacement + replacement + replacement + replacement);
  EXPECT_EQ(cameras[1].at("name"), replacement + replacement);
}

TEST(ProbeCommandTest, AWrongPasswordAndAWrongKeyAreRefusedAlikeAndTheLineSaysSo) {
  CliAgainstSim cli(testing::harrierConfig());
  // The recorder deciphers what a wrong key enciphered as another password.
  for (const auto& [password, key] :
       {std::pair{"wrong", testing::kSimPasswordKey}, std::pair{"s3cret", "NotTheSimKey"}}) {
    const CommandResult result = cli.run({"probe"}, password, key);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", 601}}));
    EXPECT_EQ(result.err, "pocketeye-cli: the recorder at 127.0.0.1:" + std::to_string(cli.port()) +
                              " refused the user name or password; a passwordKey other than the "
                              "recorder's gets the same answer (set passwordKey in " +
                              (cli.folder().path() / "pocketeye.conf").string() +
                              " or the environment variable POCKETEYE_PASSWORD_KEY)\n");
    EXPECT_EQ(result.err.find(password), std::string::npos) << "the password is never shown";
  }
}

TEST(ProbeCommandTest, NoPasswordGivenIsSaidBeforeAnythingIsSent) {
  CliAgainstSim cli(testing::harrierConfig());
  const CommandResult result = testing::runCommand(
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--port", std::to_string(cli.port()), "--user",
       "admin", "probe"},
      {{"POCKETEYE_PASSWORD_KEY", testing::kSimPasswordKey}, {"POCKETEYE_PASSWORD", ""}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", nullptr}}));
  EXPECT_EQ(result.err.find("pocketeye-cli: no password was given: --password-file FILE"), 0u)
      << result.err;
  EXPECT_TRUE(cli.requests(0).empty()) << "nothing was sent";
}

TEST(ProbeCommandTest, RecorderStatusExitsWith4) {
  auto config = testing::harrierConfig();
  config["login"] = {{"status", 503}};
  CliAgainstSim cli(config);
  const CommandResult result = cli.run({"probe"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", 503}}));
}

TEST(ProbeCommandTest, NoPasswordKeyMeansNoLoginAndSaysWhereToSetIt) {
  CliAgainstSim cli(testing::harrierConfig());
  const CommandResult result = cli.run({"probe"}, "s3cret", "");
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", nullptr}}));
  EXPECT_NE(result.err.find("POCKETEYE_PASSWORD_KEY"), std::string::npos);
  EXPECT_NE(result.err.find("pocketeye.conf"), std::string::npos);
  EXPECT_TRUE(cli.requests(0).empty()) << "nothing was sent";
}

TEST(ProbeCommandTest, NoRecorderAtTheAddressNamesTheRefusedConnect) {
  uint16_t port = 0;
  {
    testing::RecorderSimProcess gone(testing::harrierConfig());
    port = gone.port();
  }
  const CommandResult result = testing::runCommand(
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--port", std::to_string(port), "--user", "admin",
       "probe"},
      {{"POCKETEYE_PASSWORD_KEY", testing::kSimPasswordKey}, {"POCKETEYE_PASSWORD", "s3cret"}});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", 606}}));
  EXPECT_EQ(result.err, "pocketeye-cli: no login: connect to 127.0.0.1:" + std::to_string(port) +
                            ": connection refused\n");
}

TEST(ProbeCommandTest, APasswordFileThatIsAFolderIsNotReadAsAnEmptyPassword) {
  CliAgainstSim cli(testing::harrierConfig());
  const std::string folder = cli.folder().path().string();
  const CommandResult result =
      testing::runCommand({POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--user", "admin",
                           "--password-file", folder, "probe"},
                          {{"POCKETEYE_PASSWORD_KEY", testing::kSimPasswordKey}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("cannot read the password file " + folder + ": is a directory"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(cli.requests(0).empty()) << "nothing was sent";
}

struct LogCase {
  const char* name;
  std::vector<std::string> options;
  std::string levelVariable;
  bool debugLines;
};

class ProbeLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(ProbeLogTest, TheLevelComesFromTheOptionOrTheVariableAndNeverShowsThePassword) {
  CliAgainstSim cli(testing::fullConfig());
  std::vector<std::string> command = GetParam().options;
  command.push_back("probe");
  const CommandResult result = cli.run(command, "s3cret", testing::kSimPasswordKey, std::nullopt,
                                       {{"POCKETEYE_LOG_LEVEL", GetParam().levelVariable}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const bool debugLines = result.err.find(
                              " debug [protocol] USERLOGIN zasp://127.0.0.1/ as "
                              "admin\n") != std::string::npos;
  EXPECT_EQ(debugLines, GetParam().debugLines) << result.err;
  if (GetParam().debugLines) {
    EXPECT_NE(result.err.find(" debug [net] connect to 127.0.0.1:"), std::string::npos);
  } else {
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(result.err.find("s3cret"), std::string::npos) << "the password is never logged";
}

INSTANTIATE_TEST_SUITE_P(Levels, ProbeLogTest,
                         ::testing::Values(LogCase{"default", {}, "", false},
                                           LogCase{"v_is_info", {"-v"}, "", false},
                                           LogCase{"vv_is_debug", {"-vv"}, "", true},
                                           LogCase{"v_twice_is_debug", {"-v", "-v"}, "", true},
                                           LogCase{"variable", {}, "debug", true},
                                           LogCase{"more_of_the_two_wins", {"-v"}, "3", true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pocketeye
