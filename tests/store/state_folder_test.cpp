/*
 * Checks where the state folder lies and how the recorder list and its key move there from the
 * configuration folder. The fixture points both XDG folders into temporary places, so the user's
 * own files are not touched. The move is tried within one file system and, where /dev/shm can be
 * used, across two, since a plain rename works only within one.
 */
#include "store/state_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scoped_environment.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;

using testing::contentOf;

// The stream is a temporary, closed at the end of the statement, so the content is in the file
// before the code under test looks for it.
void write(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// A folder on another file system than the temporary folder's, when the machine has one.
class ShmFolder {
 public:
  // mkdtemp replaces the X characters in the string itself, so path_ is taken from it afterwards.
  // Without /dev/shm, or when the call fails, path_ stays empty and the test leaves this place
  // out.
  ShmFolder() {
    std::string pattern = "/dev/shm/pocketeye-test-XXXXXX";
    if (fs::is_directory("/dev/shm") && ::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ShmFolder() {
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from a destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class StateFolderTest : public ::testing::Test {
 protected:
  void useStateFolder(const fs::path& folder) {
    // emplace ends the earlier change before making the new one, so repeated calls do not pile up.
    environment_.emplace(std::initializer_list<testing::ScopedEnvironment::Change>{
        {"XDG_CONFIG_HOME", config_.string()}, {"XDG_STATE_HOME", folder.string()}});
  }

  testing::TemporaryFolder home_;
  // Built from home_, so it has to be declared after it. The environment comes last and is
  // therefore taken back before the temporary folder goes.
  const fs::path config_ = home_.path() / "config";
  std::optional<testing::ScopedEnvironment> environment_;
};

TEST_F(StateFolderTest, FollowsXdgStateHomeOrTheHomeFolder) {
  // A relative XDG_STATE_HOME is ignored, as the XDG rules ask, and the folder below HOME is used.
  testing::ScopedEnvironment relative({{"XDG_STATE_HOME", "relative/state"}, {"HOME", "/home/u"}});
  EXPECT_EQ(stateFolder(), fs::path("/home/u/.local/state/pocketeye"));
  testing::ScopedEnvironment absolute({{"XDG_STATE_HOME", "/var/state"}});
  EXPECT_EQ(stateFolder(), fs::path("/var/state/pocketeye"));
}

TEST_F(StateFolderTest, TheListAndItsKeyMoveFromTheConfigurationFolderOnce) {
  ShmFolder otherFileSystem;
  std::vector<std::pair<const char*, fs::path>> places{
      {"the same file system", home_.path() / "state"}};
  if (!otherFileSystem.path().empty())
    places.emplace_back("another file system", otherFileSystem.path() / "state");
  for (const auto& [what, state] : places) {
    useStateFolder(state);
    write(config_ / "pocketeye/registry.json", "the list");
    write(config_ / "pocketeye/secret.key", "the key");
    write(config_ / "pocketeye/pocketeye.conf", "codePage = CP1250");

    moveStateFromConfigFolder();
    EXPECT_EQ(contentOf(state / "pocketeye/registry.json"), "the list") << what;
    EXPECT_EQ(contentOf(state / "pocketeye/secret.key"), "the key") << what;
    EXPECT_FALSE(fs::exists(config_ / "pocketeye/registry.json")) << what;
    EXPECT_FALSE(fs::exists(config_ / "pocketeye/secret.key")) << what;
    EXPECT_TRUE(fs::exists(config_ / "pocketeye/pocketeye.conf")) << what;
    // The new folder is open to its owner alone, because the key lies in it.
    EXPECT_EQ(fs::status(state / "pocketeye").permissions() & fs::perms::all, fs::perms::owner_all)
        << what;

    // A list left in the old place later (an older version ran again) replaces nothing.
    write(config_ / "pocketeye/registry.json", "an older list");
    moveStateFromConfigFolder();
    EXPECT_EQ(contentOf(state / "pocketeye/registry.json"), "the list") << what;
    EXPECT_EQ(contentOf(config_ / "pocketeye/registry.json"), "an older list") << what;
    // Clears what this round left, so the next place starts from the same three files.
    fs::remove_all(config_);
  }
}

TEST_F(StateFolderTest, NothingToMoveLeavesTheStateFolderAlone) {
  useStateFolder(home_.path() / "state");
  moveStateFromConfigFolder();
  // Not even an empty folder may be created when there is nothing to move.
  EXPECT_FALSE(fs::exists(home_.path() / "state"));
}

}  // namespace
}  // namespace pocketeye
