/*
 * Checks CRegistry by way of its file: the tests load a registry, change it through key handles,
 * save it, and load it into another object to see what reached the disk. Others first put a
 * damaged or special file in place; readWhole() must then be false, and the next save must set
 * that file aside before a new one takes its name. A missing file counts as an empty registry that
 * was read whole. The parameterised fixtures derive from RegistryTest to share its folder and
 * paths.
 */
#include "store/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "store/registry_file.h"
#include "support/file_size_limit.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;

using testing::contentOf;

// The mask keeps the setuid, setgid and sticky bits as well, so a comparison with 0600 is exact.
// If stat fails, the zeroed struct makes the result 0.
mode_t permissionsOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

RegistryBinary everyByte() {
  RegistryBinary bytes;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int value = 0; value < 256; ++value)
    bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

class RegistryTest : public ::testing::Test {
 protected:
  // A registry with one value the damage tests look for after reading.
  void saveRegistryWithPort(uint32_t port) {
    // Loading first keeps what an existing file holds. A failing ASSERT leaves only this helper,
    // not the test that called it.
    CRegistry registry = CRegistry::load(file_);
    ASSERT_TRUE(registry.createKey({"SOFTWARE", "Kept"})->setValue("Port", port));
    ASSERT_TRUE(registry.save());
  }

  // Gives nullopt both when the key is missing and when only the value is, so the damage tests can
  // ask with has_value() alone.
  static std::optional<RegistryValue> storedPort(const CRegistry& registry) {
    const auto key = registry.openKey({"SOFTWARE", "Kept"});
    return key ? key->queryValue("Port") : std::nullopt;
  }

  testing::TemporaryFolder folder_;
  // Not created here: save() has to make this folder, and tests that place a file beforehand make
  // it themselves.
  const fs::path config_ = folder_.path() / "pocketeye";
  const fs::path file_ = config_ / "registry.json";
};

TEST_F(RegistryTest, ValuesOfEveryTypeLoadBackExactly) {
  // Pairs that are easily confused stand side by side: a list whose first string is empty against
  // a list with no strings, and 256 bytes that include zero against no bytes. 0 and 0xFFFFFFFF are
  // the two ends of a DWORD.
  const std::vector<std::pair<std::string, RegistryValue>> values = {
      {"zero", uint32_t{0}},
      {"largest", uint32_t{0xFFFFFFFF}},
      {"one string", RegistryMultiString{"192.0.2.10"}},
      {"several strings", RegistryMultiString{"", "zwei", "Gr\u00fc\u00dfe \u65e5\u672c"}},
      {"no strings", RegistryMultiString{}},
      {"every byte", everyByte()},
      {"no bytes", RegistryBinary{}},
      {"", uint32_t{7}},  // the key's default value has the empty name
  };
  {
    // The first registry is gone before the file is loaded again, so the values can only come from
    // the disk.
    CRegistry registry = CRegistry::load(file_);
    auto key = registry.createKey({"SOFTWARE", "ZAVOIP", "LiveView"});
    ASSERT_TRUE(key);
    for (const auto& [name, value] : values)
      ASSERT_TRUE(key->setValue(name, value)) << name;
    ASSERT_TRUE(registry.save());
  }
  const CRegistry loaded = CRegistry::load(file_);
  EXPECT_TRUE(loaded.readWhole());
  const auto key = loaded.openKey({"SOFTWARE", "ZAVOIP", "LiveView"});
  ASSERT_TRUE(key);
  for (const auto& [name, value] : values)
    EXPECT_EQ(key->queryValue(name), std::optional(value)) << name;
}

TEST_F(RegistryTest, SavingMakesAPrivateFolderAndFileAndNoLeftovers) {
  CRegistry registry = CRegistry::load(file_);
  // No file exists yet, and that is not damage.
  EXPECT_TRUE(registry.readWhole());
  EXPECT_FALSE(registry.openKey({"SOFTWARE"}));
  ASSERT_TRUE(registry.createKey({"SOFTWARE"}));
  ASSERT_TRUE(registry.save());

  EXPECT_EQ(permissionsOf(config_), 0700u);
  EXPECT_EQ(permissionsOf(file_), 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(config_), fs::directory_iterator()), 1);
  EXPECT_TRUE(CRegistry::load(file_).openKey({"SOFTWARE"}));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  CRegistry registry = CRegistry::load(file_);
  auto software = registry.createKey({"SOFTWARE"});
  for (const char* name : {"beta", "Alpha", "GAMMA"})
    ASSERT_TRUE(software->createSubkey(name));
  // The other spelling must reach the existing key. A second key, or a renamed one, would show in
  // the list below.
  ASSERT_TRUE(registry.createKey({"software", "alpha"})->setValue("Port", uint32_t{5150}));

  // The order ignores case too; sorted by bytes, the list would be Alpha, GAMMA, beta.
  EXPECT_EQ(software->subkeyNames(), (std::vector<std::string>{"Alpha", "beta", "GAMMA"}));
  EXPECT_EQ(registry.openKey({"Software", "ALPHA"})->queryValue("PORT"),
            std::optional<RegistryValue>(uint32_t{5150}));
}

TEST_F(RegistryTest, RefusesWhatTheFileCannotHold) {
  CRegistry registry = CRegistry::load(file_);
  auto key = registry.localMachine();
  // Refused in turn: an empty name, one with the backslash that separates keys in a registry path,
  // one of 256 bytes where 255 still pass, and one that is not valid UTF-8.
  for (const std::string& name : {std::string(), std::string("SOFTWARE\\ZAVOIP"),
                                  std::string(256, 'k'), std::string("\xff\xfe")}) {
    EXPECT_FALSE(key.createSubkey(name)) << name;
  }
  EXPECT_TRUE(key.createSubkey(std::string(255, 'k')));
  // The length of 3 keeps the NUL inside the string; without it the string would end after "a".
  EXPECT_FALSE(key.setValue("Address", RegistryMultiString{std::string("a\0b", 3)}));
  // 0xC3 begins a two-byte UTF-8 sequence, and its second byte is missing.
  EXPECT_FALSE(key.setValue("Address", RegistryMultiString{"\xc3"}));
  EXPECT_FALSE(key.setValue("\xc3", uint32_t{1}));
  // The refused calls must not have left a value behind.
  EXPECT_FALSE(key.queryValue("Address"));
}

TEST_F(RegistryTest, DeletingATreeRemovesEverythingBelowAndEndsItsHandles) {
  CRegistry registry = CRegistry::load(file_);
  auto liveView = *registry.createKey({"SOFTWARE", "ZAVOIP", "LiveView"});
  // This handle is kept across the deletion of a key two levels above its own, to see what becomes
  // of it.
  auto deep = *registry.createKey({"SOFTWARE", "ZAVOIP", "LiveView", "Server", "Srv0000", "Deep"});
  ASSERT_TRUE(deep.setValue("Port", uint32_t{1}));
  ASSERT_TRUE(liveView.setValue("Kept", uint32_t{2}));

  EXPECT_TRUE(liveView.deleteSubkeyTree("server"));
  EXPECT_FALSE(liveView.openSubkey("Server"));
  EXPECT_FALSE(liveView.deleteSubkeyTree("Server"));
  EXPECT_TRUE(liveView.queryValue("Kept"));

  // A key made again under the old name is not the one the old handle meant.
  ASSERT_TRUE(registry.createKey({"SOFTWARE", "ZAVOIP", "LiveView", "Server", "Srv0000", "Deep"}));
  // A handle that looked its key up by path would find the new key here, and these calls would
  // succeed on it.
  EXPECT_FALSE(deep.exists());
  EXPECT_FALSE(deep.setValue("Port", uint32_t{3}));
  EXPECT_FALSE(deep.queryValue("Port"));
  EXPECT_FALSE(deep.createSubkey("Below"));

  EXPECT_TRUE(liveView.deleteValue("KEPT"));
  EXPECT_FALSE(liveView.deleteValue("Kept"));
}

// portReadable says whether the value under "Kept" should survive the damage, both in the first
// read and after the save.
struct DamagedFile {
  const char* what;
  std::string content;
  bool portReadable;
};

// RegistryTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedRegistryFile : public RegistryTest,
                            public ::testing::WithParamInterface<DamagedFile> {};

// What could be read is there, and the first save keeps the file as it was before replacing it.
TEST_P(DamagedRegistryFile, ReadsWhatItCanAndKeepsACopyBeforeSaving) {
  fs::create_directories(config_);
  folder_.write("pocketeye/registry.json", GetParam().content);

  CRegistry registry = CRegistry::load(file_);
  // False even in the rows where the port is readable: one entry that could not be taken over is
  // enough.
  EXPECT_FALSE(registry.readWhole());
  EXPECT_EQ(storedPort(registry).has_value(), GetParam().portReadable);
  ASSERT_TRUE(registry.createKey({"SOFTWARE", "New"}));
  ASSERT_TRUE(registry.save());

  // The copy must match byte for byte, including what the reader could not use.
  EXPECT_EQ(contentOf(config_ / "registry.json.damaged"), GetParam().content);
  const CRegistry reloaded = CRegistry::load(file_);
  // The new file was written from what had been read plus the new key, so nothing damaged is left
  // in it.
  EXPECT_TRUE(reloaded.readWhole());
  EXPECT_TRUE(reloaded.openKey({"SOFTWARE", "New"}));
  EXPECT_EQ(storedPort(reloaded).has_value(), GetParam().portReadable);
}

// A bare member without braces around it, to be spliced into the "keys" object of SOFTWARE.
// Whoever uses it has to close that object.
const std::string kKeptKey = R"("Kept": {"values": {"Port": {"type": "REG_DWORD", "data": 5150}}})";

// A chain of keys nested that deep beside the kept one.
std::string nestedKeys(int levels) {
  // For two levels the chain is {"keys": {"K": {"keys": {"K": {}}}}}. "Deep" is itself the second
  // key on its path, so the last K is at depth levels + 2.
  std::string chain;
  for (int level = 0; level < levels; ++level)
    chain += R"({"keys": {"K": )";
  chain += "{}";
  for (int level = 0; level < levels; ++level)
    chain += "}}";
  return R"({"format": 1, "HKEY_LOCAL_MACHINE": {"keys": {"SOFTWARE": {"keys": {)" + kKeptKey +
         R"(, "Deep": )" + chain + "}}}}}";
}

// The first five contents are unusable as a whole, so the port is lost with them. The others have
// one bad entry beside the kept key, and only that entry may be dropped. 4294967296 is one more
// than a DWORD holds, "0g" has a character that is no hexadecimal digit, and "kept" is the same
// name as "Kept" because case is ignored. The 50000 levels would be a danger to the stack of a
// reader that recursed without a bound.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedRegistryFile,
    ::testing::Values(
        DamagedFile{"not JSON", "registry", false},
        DamagedFile{"cut short", R"({"format": 1, "HKEY_LOCAL_MACHINE": {"keys": {"SOFT)", false},
        DamagedFile{"no bytes", "", false},
        DamagedFile{"binary", std::string("\0\xff\x01\x80", 4), false},
        DamagedFile{"a later format", R"({"format": 2, "HKEY_LOCAL_MACHINE": {}})", false},
        DamagedFile{"a value of an unknown type",
                    R"({"format": 1, "HKEY_LOCAL_MACHINE": {"keys": {"SOFTWARE": {"keys": {)" +
                        kKeptKey +
                        R"(, "Other": {"values": {"Q": {"type": "REG_QWORD", "data": 1}}}}}}}})",
                    true},
        DamagedFile{"a DWORD out of range",
                    R"({"format": 1, "HKEY_LOCAL_MACHINE": {"keys": {"SOFTWARE": {"keys": {)" +
                        kKeptKey +
                        R"(}, "values": {"Big": {"type": "REG_DWORD", "data": 4294967296}}}}}})",
                    true},
        DamagedFile{"bad hexadecimal",
                    R"({"format": 1, "HKEY_LOCAL_MACHINE": {"keys": {"SOFTWARE": {"keys": {)" +
                        kKeptKey +
                        R"(}, "values": {"B": {"type": "REG_BINARY", "data": "0g"}}}}}})",
                    true},
        DamagedFile{"keys nested 50000 deep", nestedKeys(50000), true},
        DamagedFile{"two names differing in case",
                    R"({"format": 1, "HKEY_LOCAL_MACHINE": {"keys": {"SOFTWARE": {"keys": {)" +
                        kKeptKey + R"(, "kept": {}}}}}})",
                    true}),
    [](const ::testing::TestParamInfo<DamagedFile>& param) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "cut short" becomes
      // "cut_short". The cast matters because isalnum is undefined for negative values of char.
      for (const char c : std::string(param.param.what))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
      return name;
    });

TEST_F(RegistryTest, KeysAsDeepAsTheBoundAreRead) {
  fs::create_directories(config_);
  // SOFTWARE and Deep take up two levels, so this many K keys end exactly at the bound.
  folder_.write("pocketeye/registry.json", nestedKeys(kMaxKeyDepth - 2));
  const CRegistry registry = CRegistry::load(file_);
  EXPECT_TRUE(registry.readWhole());
  RegistryPath deepest = {"SOFTWARE", "Deep"};
  // Fills the path up with "K": for a bound of 5 it would be SOFTWARE, Deep, K, K, K.
  deepest.resize(kMaxKeyDepth, "K");
  EXPECT_TRUE(registry.openKey(deepest));
}

struct SpecialFile {
  const char* name;
  std::function<void(const fs::path& file)> make;
};

// Built like DamagedRegistryFile, but the row makes the file itself, since these cannot be written
// as a string of content.
class SpecialRegistryFile : public RegistryTest,
                            public ::testing::WithParamInterface<SpecialFile> {};

// The start goes on with an empty registry at once, and the first save puts the file aside.
TEST_P(SpecialRegistryFile, IsNotReadAndIsKeptAsideAtTheFirstSave) {
  fs::create_directories(config_);
  GetParam().make(file_);
  // Taken before the save, which moves the entry. The type is that of the entry itself, so a link
  // counts as a link and not as the device it names.
  const auto type = fs::symlink_status(file_).type();

  CRegistry registry = CRegistry::load(file_);
  EXPECT_FALSE(registry.readWhole());
  EXPECT_FALSE(registry.openKey({"SOFTWARE"}));
  ASSERT_TRUE(registry.createKey({"SOFTWARE", "New"}));
  ASSERT_TRUE(registry.save());

  // The same type under the new name means the entry itself was kept. Copying its content would
  // not do: a FIFO could block, and /dev/zero has no end.
  EXPECT_EQ(fs::symlink_status(config_ / "registry.json.damaged").type(), type);
  EXPECT_TRUE(CRegistry::load(file_).openKey({"SOFTWARE", "New"}));
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialRegistryFile,
                         ::testing::Values(SpecialFile{"fifo",
                                                       [](const fs::path& file) {
                                                         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                                                       }},
                                           SpecialFile{"link_to_dev_zero",
                                                       [](const fs::path& file) {
                                                         fs::create_symlink("/dev/zero", file);
                                                       }},
                                           SpecialFile{"of_300_MB",
                                                       [](const fs::path& file) {
                                                         // The temporary stream creates an empty file and
                                                         // closes it at once, because resize_file needs a
                                                         // file that exists. The size is 300 * 2^20 =
                                                         // 314572800 bytes.
                                                         std::ofstream{file};
                                                         fs::resize_file(file, 300 << 20);
                                                       }}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RegistryTest, ASecondDamagedFileKeepsTheFirstCopy) {
  fs::create_directories(config_);
  folder_.write("pocketeye/registry.json", "first");
  // Nothing is changed between load and save, so saving alone must set the damaged file aside. It
  // also leaves a good file in place, which the next line overwrites with other damage.
  ASSERT_TRUE(CRegistry::load(file_).save());
  folder_.write("pocketeye/registry.json", "second");
  ASSERT_TRUE(CRegistry::load(file_).save());

  EXPECT_EQ(contentOf(config_ / "registry.json.damaged"), "first");
  EXPECT_EQ(contentOf(config_ / "registry.json.damaged-2"), "second");
}

// A crash after writing the temporary file and before renaming it leaves that file behind.
TEST_F(RegistryTest, TemporaryFileOfACrashedSaveIsIgnoredAndReplaced) {
  saveRegistryWithPort(5150);
  const std::string saved = contentOf(file_);
  // Half of a valid file with a wider mode: the load must not take its content, and the save must
  // not pass its mode on to the new file.
  folder_.write("pocketeye/registry.json.tmp", saved.substr(0, saved.size() / 2));
  ::chmod((config_ / "registry.json.tmp").c_str(), 0644);

  CRegistry registry = CRegistry::load(file_);
  EXPECT_TRUE(registry.readWhole());
  EXPECT_EQ(storedPort(registry), std::optional<RegistryValue>(uint32_t{5150}));
  ASSERT_TRUE(registry.createKey({"SOFTWARE", "Kept"})->setValue("Port", uint32_t{80}));
  ASSERT_TRUE(registry.save());

  EXPECT_FALSE(fs::exists(config_ / "registry.json.tmp"));
  EXPECT_EQ(permissionsOf(file_), 0600u);
  EXPECT_EQ(storedPort(CRegistry::load(file_)), std::optional<RegistryValue>(uint32_t{80}));
}

TEST_F(RegistryTest, WriteThatFailsMidwayLeavesTheOldFileWhole) {
  saveRegistryWithPort(5150);
  const std::string before = contentOf(file_);

  CRegistry registry = CRegistry::load(file_);
  ASSERT_TRUE(registry.createKey({"SOFTWARE", "Kept"})->setValue("Port", uint32_t{80}));
  // 65536 bytes make the new file far larger than the limit below, which is only 100 bytes above
  // the size of the old one.
  ASSERT_TRUE(registry.createKey({"SOFTWARE", "Big"})->setValue("Data", RegistryBinary(65536)));
  {
    const testing::FileSizeLimit limit(before.size() + 100);
    EXPECT_FALSE(registry.save());
  }
  EXPECT_EQ(contentOf(file_), before);
  EXPECT_FALSE(fs::exists(config_ / "registry.json.tmp"));

  // The limit ended with its scope. The same object must still hold its changes after the failed
  // save, so that saving can simply be tried again.
  EXPECT_TRUE(registry.save());
  EXPECT_EQ(storedPort(CRegistry::load(file_)), std::optional<RegistryValue>(uint32_t{80}));
}

}  // namespace
}  // namespace pocketeye
