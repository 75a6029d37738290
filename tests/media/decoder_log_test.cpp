#include "media/decoder_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

const std::string kStamp =
    R"(\[(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\] )";

using testing::contentOf;

class DecoderLog : public ::testing::Test {
 protected:
  void SetUp() override { setDecoderLogPath(log_); }
  // Nothing a later test logs may land in the removed folder or the user's own log.
  void TearDown() override { setDecoderLogPath("/dev/null"); }

  testing::TemporaryFolder folder_;
  const std::filesystem::path log_ = folder_.path() / "decerr.log";
};

TEST_F(DecoderLog, WritesTheTimeTheStreamTheMessageAndTheErrorOnOneLine) {
  const uint64_t before = decodeErrorCount();
  logDecodeError(
      "channel 3, H264 352x288", "ZaD:p_sz=100,p_type=1,time=40,f_rate=25000,bKey=1",
      "the codec could not decode the picture: Invalid data found when processing input");
  logDecodeError("channel 0, ZAMJ 64x48", "second", "failed");
  const std::regex entries(
      kStamp +
      R"(channel 3, H264 352x288: ZaD:p_sz=100,p_type=1,time=40,f_rate=25000,bKey=1: the codec )"
      R"(could not decode the picture: Invalid data found when processing input\n)" +
      kStamp + "channel 0, ZAMJ 64x48: second: failed\n");
  EXPECT_TRUE(std::regex_match(contentOf(log_), entries)) << contentOf(log_);
  EXPECT_EQ(decodeErrorCount() - before, 2u);
}

TEST_F(DecoderLog, ControlCharactersFromTheStreamCannotStartALineOfTheirOwn) {
  logDecodeError("channel 1, \x01\r\nX 16x16", "message\n", "error\x1b[31m");
  const std::regex entry(kStamp + R"(channel 1, \?\?\?X 16x16: message\?: error\?\[31m\n)");
  EXPECT_TRUE(std::regex_match(contentOf(log_), entry)) << contentOf(log_);
}

TEST_F(DecoderLog, IsReadableByItsUserOnlyEvenWhenAnEarlierVersionMadeItForAll) {
  logDecodeError("channel 0, H264 16x16", "first", "failed");
  EXPECT_EQ(std::filesystem::status(log_).permissions(), std::filesystem::perms(0600));
  std::filesystem::permissions(log_, std::filesystem::perms(0644));
  logDecodeError("channel 0, H264 16x16", "second", "failed");
  EXPECT_EQ(std::filesystem::status(log_).permissions(), std::filesystem::perms(0600));
}

TEST_F(DecoderLog, KeepsOneOlderFileOnceItReachesItsBound) {
  const std::string longError(1000, 'e');
  const std::size_t entries = kMaxDecoderLogBytes / 1000 * 3;  // three files' worth
  for (std::size_t entry = 0; entry < entries; ++entry)
    logDecodeError("channel 0, H264 16x16", std::to_string(entry), longError);
  const auto previous = previousDecoderLogPath(log_);
  EXPECT_EQ(previous, folder_.path() / "decerr.log.1");
  EXPECT_LE(std::filesystem::file_size(log_), kMaxDecoderLogBytes);
  EXPECT_LE(std::filesystem::file_size(previous), kMaxDecoderLogBytes);
  EXPECT_GT(std::filesystem::file_size(previous), kMaxDecoderLogBytes - 2000);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator()),
            2)
      << "no more than the log and one older file";
  EXPECT_NE(contentOf(log_).find(": " + std::to_string(entries - 1) + ": "), std::string::npos)
      << "the newest entry is in the log";
  EXPECT_EQ(std::filesystem::status(previous).permissions(), std::filesystem::perms(0600));
}

TEST_F(DecoderLog, CreatesTheLogFolderAndSkipsALogItCannotOpen) {
  const std::filesystem::path nested = folder_.path() / "state" / "pocketeye" / "decerr.log";
  setDecoderLogPath(nested);
  logDecodeError("channel 0, H264 16x16", "made", "failed");
  EXPECT_NE(contentOf(nested).find("made"), std::string::npos);

  setDecoderLogPath(folder_.path());  // a folder: cannot be opened as a file
  const uint64_t before = decodeErrorCount();
  EXPECT_NO_THROW(logDecodeError("channel 0, H264 16x16", "lost", "failed"));
  EXPECT_EQ(decodeErrorCount(), before + 1) << "counted though not written";
}

TEST(DecoderLogPath, DefaultsToTheStateFolder) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const std::string restoreState = savedState != nullptr ? savedState : "";
  const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : ".";

  setenv("XDG_STATE_HOME", "/var/tmp/state", 1);
  EXPECT_EQ(defaultDecoderLogPath(), "/var/tmp/state/pocketeye/decerr.log");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored
  EXPECT_EQ(defaultDecoderLogPath(),
            std::filesystem::path(home) / ".local/state/pocketeye/decerr.log");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(defaultDecoderLogPath(),
            std::filesystem::path(home) / ".local/state/pocketeye/decerr.log");

  if (savedState != nullptr) setenv("XDG_STATE_HOME", restoreState.c_str(), 1);
}

TEST(DecoderLogPath, TheSetPathWins) {
  setDecoderLogPath("/somewhere/else/decerr.log");
  EXPECT_EQ(decoderLogPath(), "/somewhere/else/decerr.log");
  setDecoderLogPath("/dev/null");
}

}  // namespace
}  // namespace pocketeye
