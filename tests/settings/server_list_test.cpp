#include "settings/server_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "store/data_protection.h"
#include "store/registry.h"
#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

const RegistryPath kServerPath = {"SOFTWARE", "ZAVOIP", "LiveView", "Server"};

LocalTime timeOf(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                 uint16_t second) {
  LocalTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

// The minute tells the entries' order: a larger minute is a later connect attempt.
ServerEntry serverAt(const std::string& address, uint16_t minute, const std::string& user = "admin",
                     int port = 5150) {
  ServerEntry entry;
  entry.address = address;
  entry.port = port;
  entry.userName = user;
  entry.lastTick = 1000u + minute;
  entry.lastTime = timeOf(2026, 12, 20, 21, minute, 0);
  return entry;
}

std::vector<std::string> addressesOf(const std::vector<ServerEntry>& entries) {
  std::vector<std::string> addresses;
  for (const ServerEntry& entry : entries)
    addresses.push_back(entry.address);
  return addresses;
}

bool operator==(const LocalTime& left, const LocalTime& right) {
  return left.year == right.year && left.month == right.month && left.day == right.day &&
         left.hour == right.hour && left.minute == right.minute && left.second == right.second &&
         left.milliseconds == right.milliseconds && left.dayOfWeek == right.dayOfWeek;
}

// Every test has configuration and state folders of its own, found through XDG_CONFIG_HOME and
// XDG_STATE_HOME as the program finds them.
class ServerListTest : public ::testing::Test {
 protected:
  // Changes the stored registry as another program (or an earlier version) might have.
  template <typename Change>
  void changeRegistry(Change change) {
    CRegistry registry = CRegistry::load();
    change(registry);
    ASSERT_TRUE(registry.save());
  }

  // A stored list of the given entry keys (by number) below a ServerCount.
  void storeEntries(uint32_t count, const std::vector<std::pair<std::string, std::string>>& keys) {
    changeRegistry([&](CRegistry& registry) {
      auto server = registry.createKey(kServerPath);
      server->setValue("ServerCount", count);
      for (const auto& [keyName, address] : keys)
        server->createSubkey(keyName)->setValue("Address", RegistryMultiString{address});
    });
  }

  static std::optional<RegistryValue> storedValue(const std::string& entryKey,
                                                  const std::string& name) {
    const CRegistry registry = CRegistry::load();
    const auto server = registry.openKey(kServerPath);
    const auto key = server ? server->openSubkey(entryKey) : std::nullopt;
    return key ? key->queryValue(name) : std::nullopt;
  }

  static ServerList loaded() {
    ServerList list;
    list.loadServerList();
    return list;
  }

  testing::TemporaryFolder folder_;
  testing::ScopedEnvironment environment_{
      {{"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
       {"XDG_STATE_HOME", (folder_.path() / "state").string()}}};
};

TEST_F(ServerListTest, ConnectingAgainUpdatesTheEntryAndMovesItToTheTop) {
  ServerList list;
  list.recordServer(serverAt("192.0.2.1", 1));
  list.recordServer(serverAt("192.0.2.2", 2));
  list.recordServer(serverAt("192.0.2.3", 3));
  ServerEntry again = serverAt("192.0.2.1", 4);
  again.password = "new";
  again.savePassword = true;
  list.recordServer(again);

  EXPECT_EQ(addressesOf(list.entries()),
            (std::vector<std::string>{"192.0.2.1", "192.0.2.3", "192.0.2.2"}));
  EXPECT_EQ(list.entries()[0].password, "new");
  EXPECT_TRUE(list.entries()[0].savePassword);
  EXPECT_EQ(list.entries()[0].lastTick, 1004u);
}

struct SecondAttempt {
  const char* what;
  ServerEntry entry;
  std::size_t entries;
};

TEST_F(ServerListTest, OnlyTheSameAddressPortAndUserNameIsTheSameServer) {
  const std::vector<SecondAttempt> attempts = {
      {"the same server", serverAt("cam.example", 2), 1},
      {"another user name", serverAt("cam.example", 2, "guest"), 2},
      {"another port", serverAt("cam.example", 2, "admin", 5151), 2},
      {"the address in other case", serverAt("CAM.example", 2), 2},
      {"the user name in other case", serverAt("cam.example", 2, "Admin"), 2},
  };
  for (const SecondAttempt& attempt : attempts) {
    ServerList list;
    list.recordServer(serverAt("cam.example", 1));
    list.recordServer(attempt.entry);
    EXPECT_EQ(list.entries().size(), attempt.entries) << attempt.what;
    EXPECT_EQ(list.entries()[0].userName, attempt.entry.userName) << attempt.what;
    EXPECT_EQ(list.entries()[0].port, attempt.entry.port) << attempt.what;
  }
}

TEST_F(ServerListTest, SixthServerDropsTheOldest) {
  ServerList list;
  for (uint16_t minute = 1; minute <= 5; ++minute)
    list.recordServer(serverAt("192.0.2." + std::to_string(minute), minute));
  list.recordServer(serverAt("192.0.2.6", 6));

  EXPECT_EQ(
      addressesOf(list.entries()),
      (std::vector<std::string>{"192.0.2.6", "192.0.2.5", "192.0.2.4", "192.0.2.3", "192.0.2.2"}));
}

TEST_F(ServerListTest, EqualTimesKeepTheirOrderAndMillisecondsCount) {
  ServerList list;
  list.recordServer(serverAt("first", 1));
  list.recordServer(serverAt("second", 1));
  ServerEntry later = serverAt("later by a millisecond", 1);
  later.lastTime.milliseconds = 1;
  later.lastTime.dayOfWeek = 0;
  list.recordServer(later);
  EXPECT_EQ(addressesOf(list.entries()),
            (std::vector<std::string>{"later by a millisecond", "first", "second"}));
}

TEST_F(ServerListTest, SavedListLoadsBackInTheStoredLayout) {
  ServerList list;
  ServerEntry remembered = serverAt("nvr.example", 7, "admin", 5150);
  remembered.password = "p\u00e4ss";
  remembered.savePassword = true;
  remembered.lastTick = 0xFFFFFFF0u;
  remembered.lastTime = timeOf(2008, 3, 5, 14, 7, 9);
  remembered.lastTime.milliseconds = 250;  // not stored
  list.recordServer(remembered);
  list.recordServer(serverAt("192.0.2.10", 1, "guest", 80));
  ASSERT_TRUE(list.saveServerList().empty());

  const ServerList reloaded = loaded();
  ASSERT_EQ(reloaded.entries().size(), 2u);
  const ServerEntry& first = reloaded.entries()[0];
  EXPECT_EQ(first.address, "192.0.2.10");
  EXPECT_EQ(first.port, 80);
  EXPECT_EQ(first.userName, "guest");
  const ServerEntry& second = reloaded.entries()[1];
  EXPECT_EQ(second.address, "nvr.example");
  EXPECT_EQ(second.password, "p\u00e4ss");
  EXPECT_TRUE(second.savePassword);
  EXPECT_EQ(second.lastTick, 0xFFFFFFF0u);
  EXPECT_TRUE(second.lastTime == timeOf(2008, 3, 5, 14, 7, 9));

  const CRegistry registry = CRegistry::load();
  EXPECT_EQ(registry.openKey(kServerPath)->queryValue("ServerCount"),
            std::optional<RegistryValue>(uint32_t{2}));
  EXPECT_EQ(storedValue("Srv0001", "Address"),
            std::optional<RegistryValue>(RegistryMultiString{"nvr.example"}));
  EXPECT_EQ(storedValue("Srv0001", "Port"), std::optional<RegistryValue>(uint32_t{5150}));
  EXPECT_EQ(storedValue("Srv0001", "DefaultUserName"),
            std::optional<RegistryValue>(RegistryMultiString{"admin"}));
  EXPECT_EQ(storedValue("Srv0001", "SavePassword"), std::optional<RegistryValue>(uint32_t{1}));
  EXPECT_EQ(storedValue("Srv0001", "LastRefTime"),
            std::optional<RegistryValue>(uint32_t{0xFFFFFFF0u}));
  EXPECT_EQ(storedValue("Srv0001", "LastRefSystemTime"),
            std::optional<RegistryValue>(RegistryMultiString{"2008,3,5,14,7,9"}));
  // The password is stored enciphered: its text appears nowhere.
  const auto password = storedValue("Srv0001", "DefaultPassword");
  ASSERT_TRUE(password && std::holds_alternative<RegistryBinary>(*password));
  const auto& stored = std::get<RegistryBinary>(*password);
  const std::string clear = "p\u00e4ss";
  EXPECT_EQ(std::search(stored.begin(), stored.end(), clear.begin(), clear.end()), stored.end());
}

TEST_F(ServerListTest, WithoutSavePasswordNoPasswordIsStored) {
  ServerList list;
  ServerEntry entry = serverAt("192.0.2.1", 1);
  entry.password = "secret";
  list.recordServer(entry);
  EXPECT_EQ(list.entries()[0].password, "secret");  // kept in memory for this login
  ASSERT_TRUE(list.saveServerList().empty());

  EXPECT_EQ(storedValue("Srv0000", "SavePassword"), std::optional<RegistryValue>(uint32_t{0}));
  EXPECT_FALSE(storedValue("Srv0000", "DefaultPassword"));
  EXPECT_EQ(loaded().entries()[0].password, "");
}

struct StoredTime {
  const char* text;
  LocalTime expected;
};

TEST_F(ServerListTest, StoredTimeTextLoadsAsTheC_LibraryWouldScanIt) {
  const LocalTime march5 = timeOf(2008, 3, 5, 14, 7, 9);
  const std::vector<StoredTime> cases = {
      {"2008,3,5,14,7,9", march5},
      {" 2008, +3,\t5,14,7,9 and more", march5},
      {"2008,3,5,14,7", {}},
      {"2008, 3 ,5,14,7,9", {}},  // a blank before a comma ends the scan
      {"2008;3;5;14;7;9", {}},
      {"", {}},
      {"2008,3,5,14,7,99999999999", {}},
  };
  for (const StoredTime& stored : cases) {
    changeRegistry([&](CRegistry& registry) {
      auto server = registry.createKey(kServerPath);
      server->setValue("ServerCount", uint32_t{1});
      server->createSubkey("Srv0000")->setValue("LastRefSystemTime",
                                                RegistryMultiString{stored.text});
    });
    const ServerList list = loaded();
    ASSERT_EQ(list.entries().size(), 1u) << stored.text;
    EXPECT_TRUE(list.entries()[0].lastTime == stored.expected) << stored.text;
  }
}

TEST_F(ServerListTest, TimeThatDoesNotParseSortsLast) {
  storeEntries(2, {{"Srv0000", "unreadable time"}, {"Srv0001", "dated"}});
  changeRegistry([](CRegistry& registry) {
    auto server = registry.openKey(kServerPath);
    server->openSubkey("Srv0000")->setValue("LastRefSystemTime", RegistryMultiString{"soon"});
    server->openSubkey("Srv0001")->setValue("LastRefSystemTime",
                                            RegistryMultiString{"2001,1,1,0,0,0"});
  });
  EXPECT_EQ(addressesOf(loaded().entries()),
            (std::vector<std::string>{"dated", "unreadable time"}));
}

TEST_F(ServerListTest, MissingEntryKeysAreSkipped) {
  storeEntries(3, {{"Srv0000", "zero"}, {"Srv0002", "two"}});
  EXPECT_EQ(addressesOf(loaded().entries()), (std::vector<std::string>{"zero", "two"}));
}

TEST_F(ServerListTest, OnlyKeysNamedForANumberBelowTheCountAreEntries) {
  storeEntries(2, {{"Srv0000", "zero"},
                   {"srv0001", "names ignore case"},
                   {"Srv0002", "past the count"},
                   {"Srv01", "too few digits"},
                   {"Srv00001", "too many digits"},
                   {"Srv000x", "not a number"},
                   {"Other", "not an entry"}});
  EXPECT_EQ(addressesOf(loaded().entries()),
            (std::vector<std::string>{"zero", "names ignore case"}));
}

// A wild count costs nothing: only the keys that exist are read.
TEST_F(ServerListTest, LargestCountLoadsTheEntriesThatExist) {
  storeEntries(0xFFFFFFFFu, {{"Srv0000", "zero"}, {"Srv12345", "far"}});
  EXPECT_EQ(addressesOf(loaded().entries()), (std::vector<std::string>{"zero", "far"}));
}

TEST_F(ServerListTest, MissingKeysOrCountGiveAnEmptyList) {
  EXPECT_TRUE(loaded().entries().empty());  // no registry file at all
  storeEntries(1, {{"Srv0000", "zero"}});
  changeRegistry([](CRegistry& registry) {
    registry.openKey(kServerPath)->setValue("ServerCount", RegistryMultiString{"1"});
  });
  EXPECT_TRUE(loaded().entries().empty());
  changeRegistry(
      [](CRegistry& registry) { registry.openKey(kServerPath)->deleteValue("ServerCount"); });
  EXPECT_TRUE(loaded().entries().empty());
}

struct StoredAddress {
  const char* what;
  RegistryValue value;
  std::string expected;
};

TEST_F(ServerListTest, TextIsTakenOnlyFromAMultiStringThatFitsTheBuffer) {
  // 254 characters, a zero and the final zero fill the 256 characters exactly.
  const std::string longest(254, 'a');
  // Appended rather than added: g++ 12 warns falsely on operator+ of a long temporary.
  std::string accented(127, 'a');
  accented += "\u00e9";
  const std::vector<StoredAddress> cases = {
      {"one string", RegistryMultiString{"192.0.2.1"}, "192.0.2.1"},
      {"the first of two", RegistryMultiString{"192.0.2.1", "192.0.2.2"}, "192.0.2.1"},
      {"the longest", RegistryMultiString{longest}, longest},
      {"one character too long", RegistryMultiString{longest + "a"}, ""},
      {"two strings too long", RegistryMultiString{longest, "b"}, ""},
      {"characters, not bytes", RegistryMultiString{accented}, accented},
      {"no strings", RegistryMultiString{}, ""},
      {"a number", uint32_t{1}, ""},
      {"bytes", RegistryBinary{'1', '9', '2', 0, 0}, ""},
  };
  for (const StoredAddress& stored : cases) {
    changeRegistry([&](CRegistry& registry) {
      auto server = registry.createKey(kServerPath);
      server->setValue("ServerCount", uint32_t{1});
      auto entry = server->createSubkey("Srv0000");
      entry->setValue("Address", stored.value);
      entry->setValue("Port", RegistryMultiString{"5150"});  // of the wrong type: ignored
    });
    const ServerList list = loaded();
    ASSERT_EQ(list.entries().size(), 1u) << stored.what;
    EXPECT_EQ(list.entries()[0].address, stored.expected) << stored.what;
    EXPECT_EQ(list.entries()[0].port, 0) << stored.what;
  }
}

TEST_F(ServerListTest, PasswordOfAnEarlierVersionIsReadAndStoredEncipheredNext) {
  storeEntries(1, {{"Srv0000", "192.0.2.1"}});
  changeRegistry([](CRegistry& registry) {
    auto entry = registry.openKey(kServerPath)->openSubkey("Srv0000");
    entry->setValue("SavePassword", uint32_t{1});
    entry->setValue("DefaultPassword", RegistryMultiString{"old secret"});
  });
  ServerList list;
  list.loadServerList();
  ASSERT_EQ(list.entries().size(), 1u);
  EXPECT_EQ(list.entries()[0].password, "old secret");

  ASSERT_TRUE(list.saveServerList().empty());
  const auto stored = storedValue("Srv0000", "DefaultPassword");
  EXPECT_TRUE(stored && std::holds_alternative<RegistryBinary>(*stored));
  EXPECT_EQ(loaded().entries()[0].password, "old secret");

  // Once migrated, a text put back in its place no longer chooses the password.
  changeRegistry([](CRegistry& registry) {
    registry.openKey(kServerPath)
        ->openSubkey("Srv0000")
        ->setValue("DefaultPassword", RegistryMultiString{"planted"});
  });
  EXPECT_EQ(loaded().entries()[0].password, "");
}

TEST_F(ServerListTest, PasswordIsReadOnlyWithSavePassword) {
  storeEntries(1, {{"Srv0000", "192.0.2.1"}});
  changeRegistry([](CRegistry& registry) {
    auto entry = registry.openKey(kServerPath)->openSubkey("Srv0000");
    entry->setValue("SavePassword", uint32_t{0});
    entry->setValue("DefaultPassword", RegistryMultiString{"left over"});
  });
  EXPECT_EQ(loaded().entries()[0].password, "");
}

TEST_F(ServerListTest, PasswordThatDoesNotUnprotectIsEmptyAndTheRestLoads) {
  ServerList list;
  ServerEntry entry = serverAt("192.0.2.1", 1);
  entry.password = "secret";
  entry.savePassword = true;
  list.recordServer(entry);
  ASSERT_TRUE(list.saveServerList().empty());
  changeRegistry([](CRegistry& registry) {
    auto key = registry.openKey(kServerPath)->openSubkey("Srv0000");
    auto stored = std::get<RegistryBinary>(*key->queryValue("DefaultPassword"));
    stored.back() ^= 0x01;
    key->setValue("DefaultPassword", stored);
  });

  const ServerList reloaded = loaded();
  ASSERT_EQ(reloaded.entries().size(), 1u);
  EXPECT_EQ(reloaded.entries()[0].password, "");
  EXPECT_EQ(reloaded.entries()[0].address, "192.0.2.1");
  EXPECT_TRUE(reloaded.entries()[0].savePassword);
}

TEST_F(ServerListTest, SavingReplacesTheStoredListAndKeepsEverythingElse) {
  ServerList three;
  for (uint16_t minute = 1; minute <= 3; ++minute)
    three.recordServer(serverAt("192.0.2." + std::to_string(minute), minute));
  ASSERT_TRUE(three.saveServerList().empty());
  changeRegistry([](CRegistry& registry) {
    registry.createKey({"SOFTWARE", "ZAVOIP", "LiveView"})->setValue("Other", uint32_t{9});
    registry.createKey({"SOFTWARE", "Another vendor"});
  });

  ServerList one;
  one.recordServer(serverAt("192.0.2.9", 9));
  ASSERT_TRUE(one.saveServerList().empty());

  const CRegistry registry = CRegistry::load();
  EXPECT_EQ(registry.openKey(kServerPath)->subkeyNames(), std::vector<std::string>{"Srv0000"});
  EXPECT_EQ(addressesOf(loaded().entries()), std::vector<std::string>{"192.0.2.9"});
  EXPECT_TRUE(registry.openKey({"SOFTWARE", "ZAVOIP", "LiveView"})->queryValue("Other"));
  EXPECT_TRUE(registry.openKey({"SOFTWARE", "Another vendor"}));
}

// An earlier version kept the list and its key in the configuration folder.
TEST_F(ServerListTest, AListInTheConfigurationFolderMovesToTheStateFolderWithItsPassword) {
  const std::filesystem::path older = folder_.path() / "config" / "pocketeye";
  {
    ServerList list;
    ServerEntry entry = serverAt("192.0.2.1", 1);
    entry.password = "kept";
    entry.savePassword = true;
    list.recordServer(entry);
    ASSERT_TRUE(list.saveServerList().empty());
  }
  std::filesystem::create_directories(older);
  for (const char* name : {CRegistry::kFileName, CDataProtection::kKeyFileName})
    std::filesystem::rename(folder_.path() / "state" / "pocketeye" / name, older / name);

  const ServerList moved = loaded();
  ASSERT_EQ(moved.entries().size(), 1u);
  EXPECT_EQ(moved.entries()[0].password, "kept");
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "state" / "pocketeye" / "registry.json"));
  EXPECT_FALSE(std::filesystem::exists(older / "registry.json"));
}

}  // namespace
}  // namespace pocketeye
