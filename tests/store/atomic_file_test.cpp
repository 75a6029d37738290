/*
 * Checks CAtomicFile on real files: new content must appear under a name only once commit()
 * succeeds. The tests open an object on a path, write, then commit it or let it go, and afterwards
 * look at the folder from outside. Counting the folder's entries is what would reveal a temporary
 * file left behind.
 */
#include "store/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/file_size_limit.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;

using testing::contentOf;

// Only the file itself (or what the test put beside it) is left in the folder.
std::size_t entriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFileTest, ALinkPlantedAtTheNameIsReplacedAndWhatItNamesIsLeftAlone) {
  const testing::TemporaryFolder shared;
  const testing::TemporaryFolder elsewhere;
  const fs::path target = elsewhere.write("precious", "keep me");
  const fs::path file = shared.path() / "Door.jpg";
  fs::create_symlink(target, file);

  CAtomicFile atomic(file);
  ASSERT_TRUE(atomic.isOpen());
  EXPECT_TRUE(atomic.write("picture"));
  EXPECT_TRUE(atomic.commit());

  EXPECT_EQ(contentOf(target), "keep me");
  // symlink_status does not follow links, so this tells a link that was replaced from one that was
  // written through.
  EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
  EXPECT_EQ(contentOf(file), "picture");
  EXPECT_EQ(entriesIn(shared.path()), 1u);
}

TEST(AtomicFileTest, AWriteThatFailsLeavesTheNameAsItWasAndNoTemporaryFile) {
  const testing::TemporaryFolder folder;
  const fs::path file = folder.write("Door.jpg", "the first picture");
  {
    CAtomicFile atomic(file);
    // Set after the object has opened its file, so the 4096-byte write is what passes the 100
    // bytes.
    const testing::FileSizeLimit fullDisk(100);
    EXPECT_FALSE(atomic.write(std::string(4096, 'x')));
    // A failed write must also block the commit, and error() must still give the write's cause
    // afterwards.
    EXPECT_FALSE(atomic.commit());
    EXPECT_EQ(atomic.error(), EFBIG);
  }
  EXPECT_EQ(contentOf(file), "the first picture");
  EXPECT_EQ(entriesIn(folder.path()), 1u);
  {
    // Nothing fails here: leaving the scope without commit() must discard what was written.
    CAtomicFile abandoned(file);
    EXPECT_TRUE(abandoned.write("never committed"));
  }
  EXPECT_EQ(contentOf(file), "the first picture");
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(AtomicFileTest, AFolderThatIsNotThereSaysSo) {
  const testing::TemporaryFolder folder;
  CAtomicFile atomic(folder.path() / "missing" / "Door.jpg");
  EXPECT_FALSE(atomic.isOpen());
  EXPECT_EQ(atomic.error(), ENOENT);
  EXPECT_EQ(atomic.errorText(), "no such file or directory");
  EXPECT_FALSE(atomic.commit());
}

}  // namespace
}  // namespace pocketeye
