/*
 * Checks that each status picture lies in the skin folder beside the test program, has at most
 * kMostBytesRead bytes and begins and ends as a JPEG does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace pocketeye {
namespace {

constexpr std::size_t kMostBytesRead = 8000;

std::filesystem::path programFolder() {
  // Linux's link to the running program, so the result does not depend on the working directory.
  // read_symlink throws if the link cannot be read.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// A file that cannot be opened gives an empty vector, which the test's size check then reports.
// The bytes are unsigned so that 0xFF compares as 255 and not as -1.
std::vector<unsigned char> readFile(const std::filesystem::path& file) {
  std::ifstream stream{file, std::ios::binary};
  return {std::istreambuf_iterator<char>{stream}, std::istreambuf_iterator<char>{}};
}

class StatusPicture : public testing::TestWithParam<std::string> {};

// The build copies the pictures next to the program, whole and small enough to be read at once.
TEST_P(StatusPicture, LiesInTheSkinFolderAsACompleteSmallJpeg) {
  const auto bytes = readFile(programFolder() / "skin" / GetParam());
  // Four bytes keep the start marker FF D8 and the end marker FF D9 from overlapping, and make the
  // indexes below valid.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_LE(bytes.size(), kMostBytesRead);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
}

INSTANTIATE_TEST_SUITE_P(Names, StatusPicture,
                         testing::Values("Mobile_Disconnect.JPG", "Mobile_Connecting0.JPG",
                                         "Mobile_Connecting1.JPG", "Mobile_Connecting2.JPG",
                                         "Mobile_Connecting3.JPG"),
                         [](const auto& row) { return caseName(row.param); });

}  // namespace
}  // namespace pocketeye
