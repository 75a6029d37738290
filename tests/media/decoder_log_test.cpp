#include "media/decoder_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

const std::string kStamp =
    R"(\[(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\] )";

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class DecoderLog : public ::testing::Test {
 protected:
  void SetUp() override { setDecoderLogPath(log_); }
  // Nothing a later test logs may land in the removed folder or the user's own log.
  void TearDown() override { setDecoderLogPath("/dev/null"); }

  testing::TemporaryFolder folder_;
  const std::filesystem::path log_ = folder_.path() / "decerr.log";
};

TEST_F(DecoderLog, WritesTheTimeTheMessageAndAtMost64DataBytes) {
  std::vector<uint8_t> data(100);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 7 + 0xA0);
  logDecodeError("ZaD:p_sz=100,p_type=1,time=40,f_rate=25000,bKey=1\n", data);

  std::string bytes;
  for (std::size_t i = 0; i < 64; ++i) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X ", data[i]);
    bytes += text;
  }
  const std::regex line(kStamp + R"(ZaD:p_sz=100,p_type=1,time=40,f_rate=25000,bKey=1\n)" + bytes +
                        "\n");
  EXPECT_TRUE(std::regex_match(contentOf(log_), line)) << contentOf(log_);
}

TEST_F(DecoderLog, EntriesWithoutDataEndWithTheMessageAndAreAppended) {
  logDecodeError("first\n");
  logDecodeError("second", std::vector<uint8_t>{0x00, 0x0F});
  const std::regex entries(kStamp + "first\n" + kStamp + "second00 0F \n");
  EXPECT_TRUE(std::regex_match(contentOf(log_), entries)) << contentOf(log_);
}

TEST_F(DecoderLog, CreatesTheLogFolderAndSkipsALogItCannotOpen) {
  const std::filesystem::path nested = folder_.path() / "state" / "pocketeye" / "decerr.log";
  setDecoderLogPath(nested);
  logDecodeError("made\n");
  EXPECT_NE(contentOf(nested).find("made"), std::string::npos);

  setDecoderLogPath(folder_.path());  // a folder: cannot be opened as a file
  EXPECT_NO_THROW(logDecodeError("lost\n"));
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
