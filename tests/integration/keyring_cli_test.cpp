/*
 * Checks where pocketeye-cli gets its password key and where it keeps a remembered password, once
 * with an unlocked keyring on the session bus and once with no keyring started. The fixture owns a
 * private bus and sends the program's state and settings into the test's folder, so the user's own
 * keyring and files stay out of it. A test that wants a keyring starts the daemon on that bus
 * before it runs a command, then compares what secret-tool finds with what the registry file
 * holds.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "integration/cli_against_sim.h"
#include "support/desktop_session.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;
using testing::KeyringDaemon;
using testing::SessionBus;
using testing::TemporaryFolder;

using testing::contentOf;

// pocketeye-cli on a bus of the test's own, with the state and settings folders of the test.
class CliKeyringTest : public ::testing::Test {
 protected:
  // The order decides who wins: merge keeps entries already in `more`, while the two folder
  // assignments replace whatever was there. CliAgainstSim adds its own variables with emplace, so
  // those set here also win over its defaults.
  std::map<std::string, std::string> environment(
      const std::map<std::string, std::string>& more) const {
    std::map<std::string, std::string> variables = more;
    variables.merge(bus_.environment());
    variables["XDG_CONFIG_HOME"] = (cli_.folder().path() / "config").string();
    variables["XDG_STATE_HOME"] = (cli_.folder().path() / "state").string();
    return variables;
  }

  // Readable only after a command has written its state, and tied to the XDG_STATE_HOME set above.
  std::string registryText() const {
    return contentOf(cli_.folder().path() / "state" / "pocketeye" / "registry.json");
  }

  // Declared first and so destroyed last, after the folders and the simulator; a daemon local to a
  // test stops earlier still, while its bus is running.
  SessionBus bus_;
  TemporaryFolder keyringHome_;
  CliAgainstSim cli_{testing::fullConfig()};
};

TEST_F(CliKeyringTest, TheKeyComesFromTheKeyringAndRememberKeepsThePasswordThere) {
  const KeyringDaemon keyring(bus_, keyringHome_.path(), KeyringDaemon::State::kUnlocked);
  ASSERT_TRUE(keyring.started()) << keyring.failure();
  // The key is passed as $0, so the shell never parses it as code, and printf %s adds no newline
  // that would become part of the stored secret.
  const CommandResult stored = testing::runCommand(
      {"/bin/sh", "-c",
       "printf %s \"$0\" | secret-tool store --label=key application pocketeye setting passwordKey",
       testing::kSimPasswordKey},
      keyring.environment());
  ASSERT_EQ(stored.exitCode, 0) << stored.err;

  // No key in the settings or the environment: the keyring's serves.
  const CommandResult probe = cli_.run({"probe"}, "s3cret", "", std::nullopt, environment({}));
  EXPECT_EQ(probe.exitCode, 0) << probe.err;

  const CommandResult remembered =
      cli_.run({"remember", "--save-password"}, "s3cret", "", std::nullopt, environment({}));
  ASSERT_EQ(remembered.exitCode, 0) << remembered.err;
  // The attributes are the contract for finding the entry again: application, address and user,
  // without the port.
  const CommandResult found =
      testing::runCommand({"/usr/bin/secret-tool", "lookup", "application", "pocketeye", "address",
                           "127.0.0.1", "user", "admin"},
                          keyring.environment());
  EXPECT_EQ(found.out, "s3cret");
  // With the password in the keyring, the registry file must not hold a second copy.
  EXPECT_EQ(registryText().find("DefaultPassword"), std::string::npos) << registryText();
}

TEST_F(CliKeyringTest, WithoutASecretServiceThePasswordIsSealedAndTheLogSaysSoOnce) {
  const CommandResult remembered =
      cli_.run({"remember", "--save-password"}, "s3cret", testing::kSimPasswordKey, std::nullopt,
               environment({{"POCKETEYE_LOG_LEVEL", "info"}}));
  ASSERT_EQ(remembered.exitCode, 0) << remembered.err;
  const std::string said = "no Secret Service on the session bus";
  // The second search starts one character after the first hit, so a find there means the notice
  // was logged twice.
  const std::size_t first = remembered.err.find(said);
  EXPECT_NE(first, std::string::npos) << remembered.err;
  EXPECT_EQ(remembered.err.find(said, first + 1), std::string::npos) << remembered.err;
  const nlohmann::json registry = nlohmann::json::parse(registryText());
  // The document is const, so indexing cannot add a missing key; each level of this path has to
  // exist in the file.
  const auto& entry = registry["HKEY_LOCAL_MACHINE"]["keys"]["SOFTWARE"]["keys"]["ZAVOIP"]["keys"]
                              ["LiveView"]["keys"]["Server"]["keys"]["Srv0000"]["values"];
  // Tests the kind of value, binary and not a text, without depending on the sealed bytes.
  EXPECT_EQ(entry["DefaultPassword"]["type"], "REG_BINARY") << registry.dump();
}

}  // namespace
}  // namespace pocketeye
