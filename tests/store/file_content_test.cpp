/*
 * Runs FileContent::read over a table of things that can stand at a path, and checks the status,
 * bytes and problem text it returns. A row's make function fills a fresh temporary folder, and the
 * single parameterised test then reads the name with a 1024-byte bound. Links are followed, so the
 * target decides the result.
 */
#include "store/file_content.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;
using Status = FileContent::Status;
using testing::TemporaryFolder;

// The text "larger than 1 KiB" expected in the table depends on this value.
constexpr std::size_t kBound = 1024;
constexpr const char* kName = "pocketeye.conf";

// In the rows below, problem is empty exactly when status is kRead; with another status, bytes is
// empty too.
struct FileCase {
  const char* name;
  // Puts something at kName in the folder.
  std::function<void(const TemporaryFolder& folder)> make;
  Status status;
  std::string bytes;
  std::string problem;
};

class FileContentTest : public ::testing::TestWithParam<FileCase> {};

// Whatever stands there, the read returns at once, and leaves it as it was.
TEST_P(FileContentTest, ReadsOnlyARegularFileWithinTheBound) {
  const TemporaryFolder folder;
  GetParam().make(folder);
  const fs::path file = folder.path() / kName;
  // Looks at the entry itself, so a link must still be a link afterwards. A missing file gives the
  // type not_found here and does not throw.
  const auto before = fs::symlink_status(file).type();

  const FileContent content = FileContent::read(file, kBound);
  EXPECT_EQ(content.status, GetParam().status);
  EXPECT_EQ(content.bytes, GetParam().bytes);
  EXPECT_EQ(content.problem(), GetParam().problem);
  EXPECT_EQ(fs::symlink_status(file).type(), before);
}

void writeBytes(const TemporaryFolder& folder, std::size_t count) {
  folder.write(kName, std::string(count, 'x'));
}

// The bound is inclusive: 1024 bytes are read, 1025 are refused without returning a part. Opening
// a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a careless read
// would hang on these rows. The 300 MiB file is made by resizing an empty one, which writes no
// data. Row names become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, FileContentTest,
    ::testing::Values(
        FileCase{"regular", [](auto& folder) { folder.write(kName, "a = 1\n"); }, Status::kRead,
                 "a = 1\n", ""},
        FileCase{"as_large_as_the_bound", [](auto& folder) { writeBytes(folder, kBound); },
                 Status::kRead, std::string(kBound, 'x'), ""},
        FileCase{"link_to_a_regular_file",
                 [](auto& folder) {
                   // write() returns the path of the file it made, which becomes the target of the
                   // link.
                   fs::create_symlink(folder.write("real.conf", "b = 2\n"), folder.path() / kName);
                 },
                 Status::kRead, "b = 2\n", ""},
        FileCase{"missing", [](auto&) {}, Status::kMissing, "", "no such file"},
        FileCase{
            "fifo",
            [](auto& folder) { ASSERT_EQ(::mkfifo((folder.path() / kName).c_str(), 0600), 0); },
            Status::kNotRegular, "", "not a regular file"},
        FileCase{"link_to_dev_zero",
                 [](auto& folder) { fs::create_symlink("/dev/zero", folder.path() / kName); },
                 Status::kNotRegular, "", "not a regular file"},
        FileCase{"folder", [](auto& folder) { fs::create_directory(folder.path() / kName); },
                 Status::kNotRegular, "", "not a regular file"},
        FileCase{"one_byte_past_the_bound", [](auto& folder) { writeBytes(folder, kBound + 1); },
                 Status::kTooLarge, "", "larger than 1 KiB"},
        FileCase{"huge_and_sparse",
                 [](auto& folder) { fs::resize_file(folder.write(kName, ""), 300 << 20); },
                 Status::kTooLarge, "", "larger than 1 KiB"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pocketeye
