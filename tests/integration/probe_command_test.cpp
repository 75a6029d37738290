#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/sim_configs.h"
#include "support/command_runner.h"
#include "support/recorder_sim_process.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

using testing::CommandResult;
using testing::RecorderSimProcess;
using testing::TemporaryFolder;

class ProbeCommandTest : public ::testing::Test {
 protected:
  CommandResult probe(const RecorderSimProcess& sim, const std::string& password,
                      const std::string& passwordKey = testing::kSimPasswordKey) {
    const auto passwordFile = folder_.write("password", password + "\n");
    const auto configFile = folder_.write("pocketeye.conf", "# no key here\n");
    return testing::runCommand(
        {POCKETEYE_CLI_PATH, "--config", configFile.string(), "--host", "127.0.0.1", "--port",
         std::to_string(sim.port()), "--user", "admin", "--password-file", passwordFile.string(),
         "probe"},
        {{"POCKETEYE_PASSWORD_KEY", passwordKey}, {"POCKETEYE_PASSWORD", ""}});
  }

  TemporaryFolder folder_;
};

TEST_F(ProbeCommandTest, SuccessfulProbePrintsTheRecorder) {
  RecorderSimProcess sim(testing::harrierConfig());
  const CommandResult result = probe(sim, "s3cret");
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

TEST_F(ProbeCommandTest, OtherRecorderTypesReadTheirVersionWithAPoint) {
  auto config = testing::harrierConfig();
  config["serverType"] = "Falcon";
  config["version"] = "3.2";
  RecorderSimProcess sim(config);
  const auto json = nlohmann::json::parse(probe(sim, "s3cret").out);
  EXPECT_EQ(json["server"]["type"], "Falcon");
  EXPECT_EQ(json["server"]["atLeast32"], true);
}

TEST_F(ProbeCommandTest, RefusedUserExitsWith3) {
  RecorderSimProcess sim(testing::harrierConfig());
  const CommandResult result = probe(sim, "wrong");
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", 601}}));
  EXPECT_NE(result.err.find("refused"), std::string::npos);
  EXPECT_EQ(result.err.find("wrong"), std::string::npos) << "the password is never shown";
}

TEST_F(ProbeCommandTest, RecorderStatusExitsWith4) {
  auto config = testing::harrierConfig();
  config["login"] = {{"status", 503}};
  RecorderSimProcess sim(config);
  const CommandResult result = probe(sim, "s3cret");
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", 503}}));
}

TEST_F(ProbeCommandTest, NoPasswordKeyMeansNoLoginAndSaysWhereToSetIt) {
  RecorderSimProcess sim(testing::harrierConfig());
  const CommandResult result = probe(sim, "s3cret", "");
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"login", nullptr}}));
  EXPECT_NE(result.err.find("POCKETEYE_PASSWORD_KEY"), std::string::npos);
  EXPECT_NE(result.err.find("pocketeye.conf"), std::string::npos);
  EXPECT_TRUE(sim.requests(0).empty()) << "nothing was sent";
}

TEST(ProbeUsageTest, WrongUsageExitsWith2) {
  const std::vector<std::vector<std::string>> wrong = {
      {POCKETEYE_CLI_PATH, "probe"},
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1"},
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--port", "70000", "probe"},
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--password", "x", "probe"},
      {POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "fly"},
  };
  for (const auto& arguments : wrong) {
    const CommandResult result = testing::runCommand(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments.back();
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace pocketeye
