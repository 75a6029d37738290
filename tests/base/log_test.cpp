/*
 * Checks how the log level is chosen, from an environment variable and a verbosity count, and what
 * a written line looks like. The level, the program name and the variable belong to the whole
 * process, so the fixture starts each test without the variable and restores the state afterwards.
 * Output is checked by capturing stderr around the calls.
 */
#include "base/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>

namespace pocketeye {
namespace {

// Puts the level and the variable back after each test.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* variable = std::getenv(kLogLevelVariable);
    // Copied at once, because the pointer from getenv may not survive the unsetenv that follows.
    if (variable != nullptr) savedVariable_ = variable;
    ::unsetenv(kLogLevelVariable);
  }
  void TearDown() override {
    if (savedVariable_) {
      ::setenv(kLogLevelVariable, savedVariable_->c_str(), 1);
    } else {
      ::unsetenv(kLogLevelVariable);
    }
    setLogLevel(kDefaultLogLevel);
    setLogProgram("pocketeye");
  }

 private:
  std::optional<std::string> savedVariable_;
};

TEST_F(LogTest, LevelsAreNamedOrNumbered) {
  EXPECT_EQ(parseLogLevel("error"), LogLevel::kError);
  EXPECT_EQ(parseLogLevel("warning"), LogLevel::kWarning);
  EXPECT_EQ(parseLogLevel("info"), LogLevel::kInfo);
  EXPECT_EQ(parseLogLevel("3"), LogLevel::kDebug);
  // Names are matched with their case, and 3 is the highest number taken.
  EXPECT_EQ(parseLogLevel("Debug"), std::nullopt);
  EXPECT_EQ(parseLogLevel("4"), std::nullopt);
}

TEST_F(LogTest, TheMoreVerboseOfTheVariableAndTheOptionWins) {
  struct Case {
    const char* variable;  // nullptr: not set
    int verbosity;
    LogLevel level;
  };
  // Verbosity 1 asks for info and 2 or more for debug, while 0 asks for nothing: "error" with 0
  // stays at error, below the default of warning. An unknown name such as "loud" counts as not
  // set.
  const Case cases[] = {
      {nullptr, 0, LogLevel::kWarning}, {nullptr, 1, LogLevel::kInfo},
      {nullptr, 2, LogLevel::kDebug},   {nullptr, 5, LogLevel::kDebug},
      {"error", 0, LogLevel::kError},   {"error", 1, LogLevel::kInfo},
      {"debug", 1, LogLevel::kDebug},   {"loud", 0, LogLevel::kWarning},
  };
  for (const Case& c : cases) {
    if (c.variable != nullptr) {
      ::setenv(kLogLevelVariable, c.variable, 1);
    } else {
      ::unsetenv(kLogLevelVariable);
    }
    ::testing::internal::CaptureStderr();
    // The capture only keeps the complaint about "loud" out of the test output.
    configureLog("test", c.verbosity);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logLevel(), c.level) << (c.variable ? c.variable : "-") << " " << c.verbosity;
  }
}

TEST_F(LogTest, AVariableThatNamesNoLevelIsSaidSo) {
  ::setenv(kLogLevelVariable, "loud", 1);
  ::testing::internal::CaptureStderr();
  configureLog("pocketeye-cli", 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(" warning [platform] POCKETEYE_LOG_LEVEL=\"loud\" names no level"),
            std::string::npos)
      << said;
}

// Counts how often it is formatted.
struct Counted {
  int* formatted;
};
std::ostream& operator<<(std::ostream& out, const Counted& counted) {
  // Counts through the pointer, since the object itself arrives as const.
  ++*counted.formatted;
  return out << "counted";
}

TEST_F(LogTest, ALineNamesTheProgramTimeLevelAndTagAndOnlyLoggedLevelsAreFormatted) {
  setLogProgram("pocketeye-cli");
  setLogLevel(LogLevel::kInfo);
  int formatted = 0;
  ::testing::internal::CaptureStderr();
  // The parts are streamed one after another without separators, so the colons and spaces are
  // arguments too.
  logInfo("net", "connect to ", "192.0.2.10", ":", 5150, ": ", Counted{&formatted});
  logDebug("net", "dropped ", Counted{&formatted});
  const std::string lines = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(
      lines, std::regex(R"(pocketeye-cli: [0-9]+\.[0-9]{3} info \[net\] connect to )"
                        R"(192\.0\.2\.10:5150: counted\n)")))
      << lines;
  // The info line accounts for the one formatting; the debug line, more verbose than the level
  // set, must add none.
  EXPECT_EQ(formatted, 1) << "a message below the level is not even formatted";
}

}  // namespace
}  // namespace pocketeye
