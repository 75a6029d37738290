/*
 * Saves server lists against a running keyring daemon and checks where a remembered password ends
 * up: in the keyring, or sealed in the registry when the keyring cannot take it. One daemon
 * session serves the whole suite, while every test has its own configuration and state folders.
 * Tests write through save() or a ServerList of their own, then look from two sides:
 * keyringContent() asks the keyring and storedPassword() reads the registry. A fresh load shows
 * what the list makes of both together. Tests may lock or restart the daemon, so TearDown has to
 * bring it back before the next one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "settings/server_list.h"
#include "store/data_protection.h"
#include "store/registry.h"
#include "store/secret_service.h"
#include "support/desktop_session.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;
using testing::KeyringDaemon;
using testing::TemporaryFolder;

const RegistryPath kServerPath = {"SOFTWARE", "ZAVOIP", "LiveView", "Server"};

// Sets just the year and minute of the time, so among these entries a larger minute sorts nearer
// the top.
ServerEntry remembered(const std::string& address, uint16_t minute, const std::string& password) {
  ServerEntry entry;
  entry.address = address;
  entry.port = 5150;
  entry.userName = "admin";
  entry.password = password;
  entry.savePassword = true;
  entry.lastTime.year = 2026;
  entry.lastTime.minute = minute;
  return entry;
}

using testing::contentOf;

// Gives nothing when the server key, the entry key or the value is missing, so a false result
// means no password is stored under that entry, whichever level is absent.
std::optional<RegistryValue> storedPassword(const std::string& entryKey) {
  const CRegistry registry = CRegistry::load();
  const auto server = registry.openKey(kServerPath);
  const auto key = server ? server->openSubkey(entryKey) : std::nullopt;
  return key ? key->queryValue("DefaultPassword") : std::nullopt;
}

// user@address:port to the password the keyring gives.
using Content = std::map<std::string, std::optional<std::string>>;

// A map sorts its keys, so comparisons do not depend on the order in which the keyring lists its
// items.
Content keyringContent() {
  Content content;
  for (const auto& item : CSecretService::passwords(true).passwords)
    content[item.owner.user + "@" + item.owner.address + ":" + std::to_string(item.owner.port)] =
        item.password;
  return content;
}

// Each test has folders of its own and leaves the keyring empty and unlocked.
class ServerListKeyringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = std::make_unique<testing::KeyringSession>(); }
  static void TearDownTestSuite() { session_.reset(); }

  // After a fatal failure in SetUp googletest skips the test body but still runs TearDown.
  void SetUp() override { ASSERT_TRUE(session_->started()) << session_->failure(); }
  void TearDown() override {
    // A test can end with the keyring locked. Unlocking comes first so that the loop below can
    // clear what is stored.
    if (!session_->unlocked()) session_->restart(KeyringDaemon::State::kUnlocked);
    for (const auto& item : CSecretService::passwords(false).passwords)
      CSecretService::clearPassword(item.owner);
  }

  // Reads with a new list, so a password still held in a test's memory cannot pass for a stored
  // one.
  static ServerList loaded() {
    ServerList list;
    list.loadServerList();
    return list;
  }

  static void save(const std::vector<ServerEntry>& entries) {
    ServerList list;
    for (const ServerEntry& entry : entries)
      list.recordServer(entry);
    // saveServerList() returns an empty result on success. A failed assertion here leaves this
    // helper only; the calling test goes on.
    ASSERT_TRUE(list.saveServerList().empty());
  }

  inline static std::unique_ptr<testing::KeyringSession> session_;
  // Must be declared before folders_, whose initializer reads its path.
  TemporaryFolder folder_;
  testing::ScopedEnvironment folders_{{"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
                                      {"XDG_STATE_HOME", (folder_.path() / "state").string()}};
};

TEST_F(ServerListKeyringTest, ARememberedPasswordIsInTheKeyringAndInNoFile) {
  save({remembered("192.0.2.1", 1, "kept in the keyring")});

  // Asks the keyring through a separate program, in the session's environment so that it reaches
  // the daemon of this test.
  const testing::CommandResult found =
      testing::runCommand({"/usr/bin/secret-tool", "search", "--all", "application", "pocketeye"},
                          session_->keyring().environment());
  EXPECT_EQ(found.exitCode, 0) << found.err;
  const std::string shown = found.out + found.err;  // it tells the attributes on stderr
  for (const char* line :
       {"secret = kept in the keyring", "attribute.address = 192.0.2.1", "attribute.port = 5150",
        "attribute.user = admin", "attribute.application = pocketeye"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
  EXPECT_FALSE(storedPassword("Srv0000"));
  for (const auto& file : fs::recursive_directory_iterator(folder_.path()))
    EXPECT_EQ(contentOf(file.path()).find("kept in the keyring"), std::string::npos) << file;

  const ServerList again = loaded();
  ASSERT_EQ(again.entries().size(), 1u);
  EXPECT_EQ(again.entries()[0].password, "kept in the keyring");
  EXPECT_FALSE(again.keyringNotice());
}

TEST_F(ServerListKeyringTest, APasswordSealedInTheRegistryMovesIntoTheKeyringAtTheNextSave) {
  {
    // Writes the registry by hand, because saving through a ServerList would put the password into
    // the keyring straight away.
    CRegistry registry = CRegistry::load();
    auto server = registry.createKey(kServerPath);
    server->setValue("ServerCount", uint32_t{1});
    auto entry = server->createSubkey("Srv0000");
    entry->setValue("Address", RegistryMultiString{"192.0.2.1"});
    entry->setValue("Port", uint32_t{5150});
    entry->setValue("DefaultUserName", RegistryMultiString{"admin"});
    entry->setValue("SavePassword", uint32_t{1});
    const std::string password = "sealed before";
    entry->setValue("DefaultPassword",
                    *CDataProtection::forCurrentUser().protect(std::span(
                        reinterpret_cast<const uint8_t*>(password.data()), password.size())));
    ASSERT_TRUE(registry.save());
  }
  ServerList list;
  list.loadServerList();
  ASSERT_EQ(list.entries().size(), 1u);
  EXPECT_EQ(list.entries()[0].password, "sealed before");
  // Loading unseals the password but writes nothing to the keyring; the move waits for the save.
  EXPECT_TRUE(keyringContent().empty());

  ASSERT_TRUE(list.saveServerList().empty());
  EXPECT_EQ(keyringContent(), (Content{{"admin@192.0.2.1:5150", "sealed before"}}));
  EXPECT_FALSE(storedPassword("Srv0000"));
  EXPECT_EQ(loaded().entries()[0].password, "sealed before");
}

TEST_F(ServerListKeyringTest, APasswordLeavesTheKeyringWithItsRecorderOrWhenNoLongerRemembered) {
  save({remembered("192.0.2.1", 1, "one"), remembered("192.0.2.2", 2, "two")});
  ServerList list;
  list.loadServerList();
  // Has the address, port and user name of a stored entry, so it replaces that entry, and its
  // cleared savePassword withdraws the password.
  ServerEntry forgotten = remembered("192.0.2.1", 3, "");
  forgotten.savePassword = false;
  list.recordServer(forgotten);
  // Records five servers, minutes 4 to 8. With the two older ones that makes seven, and since a
  // list keeps five, the oldest drop out before the save.
  for (uint16_t minute = 4; minute <= 8; ++minute)
    list.recordServer(remembered("10.0.0." + std::to_string(minute), minute, "new"));
  ASSERT_TRUE(list.saveServerList().empty());

  // 192.0.2.2, the oldest, left the list; 192.0.2.1 stays without its password.
  EXPECT_EQ(keyringContent(), (Content{{"admin@10.0.0.4:5150", "new"},
                                       {"admin@10.0.0.5:5150", "new"},
                                       {"admin@10.0.0.6:5150", "new"},
                                       {"admin@10.0.0.7:5150", "new"},
                                       {"admin@10.0.0.8:5150", "new"}}));
}

TEST_F(ServerListKeyringTest, AKeyringThatStaysLockedKeepsItsPasswordAndTheFileTakesANewOne) {
  save({remembered("192.0.2.1", 1, "in the keyring")});
  ASSERT_TRUE(session_->restart(KeyringDaemon::State::kLocked)) << session_->failure();

  ServerList list;
  list.loadServerList();
  ASSERT_EQ(list.entries().size(), 1u);
  // The entry itself still loads from the registry; the locked keyring costs it just the password,
  // and the notice says why.
  EXPECT_EQ(list.entries()[0].password, "");
  ASSERT_TRUE(list.keyringNotice());
  EXPECT_NE(list.keyringNotice()->find("stayed locked"), std::string::npos)
      << *list.keyringNotice();

  // Minute 2 is later than minute 1, so this entry becomes Srv0000 and the one from the keyring
  // moves down to Srv0001.
  list.recordServer(remembered("192.0.2.2", 2, "typed while locked"));
  ASSERT_TRUE(list.saveServerList().empty());
  ASSERT_TRUE(list.keyringNotice());
  EXPECT_NE(list.keyringNotice()->find("kept enciphered in " + CRegistry::defaultFile().string()),
            std::string::npos)
      << *list.keyringNotice();
  EXPECT_TRUE(storedPassword("Srv0000"));   // the new one, sealed
  // The save met an empty password with savePassword set, yet must not clear the keyring's item:
  // the load after unlocking still finds it.
  EXPECT_FALSE(storedPassword("Srv0001"));  // still the keyring's

  ASSERT_TRUE(session_->restart(KeyringDaemon::State::kUnlocked)) << session_->failure();
  ServerList unlocked;
  unlocked.loadServerList();
  ASSERT_EQ(unlocked.entries().size(), 2u);
  EXPECT_EQ(unlocked.entries()[0].password, "typed while locked");
  EXPECT_EQ(unlocked.entries()[1].password, "in the keyring");
  // With the keyring open again, this save moves the sealed password over and removes its registry
  // copy.
  ASSERT_TRUE(unlocked.saveServerList().empty());
  EXPECT_EQ(keyringContent(), (Content{{"admin@192.0.2.1:5150", "in the keyring"},
                                       {"admin@192.0.2.2:5150", "typed while locked"}}));
  EXPECT_FALSE(storedPassword("Srv0000"));
}

// A keyring daemon without a keyring to store in, which cannot make one without asking.
TEST_F(ServerListKeyringTest, AFailingKeyringLeavesThePasswordSealedInTheRegistry) {
  ASSERT_TRUE(session_->restartEmpty()) << session_->failure();

  ServerList list;
  list.recordServer(remembered("192.0.2.1", 1, "no keyring to keep it"));
  ASSERT_TRUE(list.saveServerList().empty());
  ASSERT_TRUE(list.keyringNotice());
  EXPECT_NE(list.keyringNotice()->find("The keyring did not take the password"), std::string::npos)
      << *list.keyringNotice();
  EXPECT_TRUE(storedPassword("Srv0000"));
  // The sealed copy is enough to restore the password without any keyring item.
  EXPECT_EQ(loaded().entries()[0].password, "no keyring to keep it");
}

}  // namespace
}  // namespace pocketeye
