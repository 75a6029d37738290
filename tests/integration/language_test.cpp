#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;

const std::map<std::string, std::string> kGerman{{"LC_ALL", "de_DE.UTF-8"}};

// What the recorder got, without what differs from run to run.
std::vector<nlohmann::json> comparable(std::vector<nlohmann::json> requests) {
  for (nlohmann::json& request : requests) {
    for (const char* varying : {"time", "connection", "peerPort"})
      request.erase(varying);
    if (request.contains("headers")) request["headers"].erase("Client-GUID");
  }
  return requests;
}

// The language changes what the user reads, never what the recorder is sent nor the JSON a
// script reads.
TEST(LanguageTest, InGermanTheMessagesChangeAndTheRequestsAndTheJsonDoNot) {
  CliAgainstSim english(testing::fullConfig());
  CliAgainstSim german(testing::fullConfig());
  const CommandResult englishProbe = english.run({"probe"});
  const CommandResult germanProbe =
      german.run({"probe"}, "s3cret", testing::kSimPasswordKey, std::nullopt, kGerman);
  ASSERT_EQ(englishProbe.exitCode, 0) << englishProbe.err;
  ASSERT_EQ(germanProbe.exitCode, 0) << germanProbe.err;
  EXPECT_EQ(nlohmann::json::parse(germanProbe.out), nlohmann::json::parse(englishProbe.out));
  EXPECT_EQ(comparable(german.requests(4)), comparable(english.requests(4)));

  const CommandResult refused =
      german.run({"probe"}, "wrong", testing::kSimPasswordKey, std::nullopt, kGerman);
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(nlohmann::json::parse(refused.out), nlohmann::json({{"login", 601}}));
  EXPECT_NE(refused.err.find("hat Benutzername oder Passwort abgelehnt"), std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace pocketeye
