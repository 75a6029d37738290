// The command lines of pocketeye-cli and pocketeye as a user meets them: the usage on request,
// the version, and a wrong call refused with one line that names what was wrong.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::CommandResult;
using testing::runCommand;

// Puts the program's path in front as the first word, which is the shape runCommand takes; the
// caller's words are copied, so a parameter's list stays as it was.
std::vector<std::string> withProgram(const char* program, const std::vector<std::string>& words) {
  std::vector<std::string> command{program};
  command.insert(command.end(), words.begin(), words.end());
  return command;
}

// Starts no simulated recorder and passes no environment of its own, unlike CliAgainstSim::run. It
// therefore suits calls that must end, with a usage or a refusal, before a recorder is needed.
CommandResult runCli(const std::vector<std::string>& words) {
  return runCommand(withProgram(POCKETEYE_CLI_PATH, words));
}

// The commands the usage lists, one a line under "Commands:" (a description that goes on under
// itself is no command).
std::vector<std::string> listedCommands() {
  // The usage is the source of the list, so a newly added command is covered by the tests below
  // without being named here. The newline at the start of the heading ties the match to the
  // beginning of a line.
  const std::string usage = runCli({"--help"}).out;
  const std::string heading = "\nCommands:\n";
  std::istringstream lines(usage.substr(usage.find(heading) + heading.size()));
  std::vector<std::string> commands;
  // The list ends at the first line that is not indented by two spaces, for example a blank line
  // or the next heading.
  for (std::string line; std::getline(lines, line) && line.starts_with("  ");) {
    // Index 2 is valid even for a line of just two spaces, where it reads the string's terminating
    // null. In "  probe ..." it holds 'p'; a deeper indent has a space there and is skipped as a
    // continued description.
    if (line[2] == ' ') continue;
    std::istringstream words(line);
    // emplace_back returns the new empty string, and the extraction fills it up to the next white
    // space: "  snapshot INDEX FILE" would give "snapshot".
    words >> commands.emplace_back();
  }
  return commands;
}

// Counts the bytes that start a UTF-8 character, by leaving out continuation bytes, whose top two
// bits are 10. For "ü", the bytes C3 BC, C3 masked gives C0 and counts, BC masked gives 80 and
// does not, so the result is 1 where size() gives 2. The count equals terminal columns only for
// text without wide or combining characters.
std::size_t codePoints(const std::string& line) {
  std::size_t count = 0;
  for (const char byte : line)
    count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

TEST(CommandLineTest, TheUsageGoesToStdoutAndPointsToTheManualPage) {
  // The first entry spells out its type because that fixes the element type of the whole list; the
  // later ones can then be plain braces. The last entry shows that -h is honoured after other
  // options, and that a given host does not lead to a connection error.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--host", "192.0.2.1", "-h"}}) {
    const CommandResult result = runCli(words);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // The surrounding newlines demand the usage as a whole line of its own, not as part of a
    // sentence.
    EXPECT_NE(result.out.find("\nUsage: pocketeye-cli [OPTIONS] [COMMAND]\n"), std::string::npos);
    EXPECT_NE(result.out.find("\n  --password-file FILE "), std::string::npos);
    EXPECT_NE(result.out.find("man pocketeye-cli"), std::string::npos);
  }
}

// Expectations rather than assertions are used inside the loop, so one run reports each command
// whose usage is missing or malformed.
TEST(CommandLineTest, EveryCommandHasAUsageOfItsOwn) {
  const std::vector<std::string> commands = listedCommands();
  EXPECT_EQ(commands.front(), "probe");
  // A floor, not an exact count: new commands need no change here, while a list cut short by a
  // changed usage layout fails instead of letting the loop below pass on a few entries.
  EXPECT_GE(commands.size(), 10u);
  for (const std::string& command : commands) {
    const CommandResult result = runCli({command, "--help"});
    EXPECT_EQ(result.exitCode, 0) << command;
    EXPECT_NE(result.out.find("\nUsage: pocketeye-cli " + command + " [OPTIONS]"),
              std::string::npos)
        << result.out;
  }
  EXPECT_NE(runCli({"watch", "--help"}).out.find("\n  --last-frame FILE.png "), std::string::npos);
}

// Every usage, the program's and each command's, in English and in German, fits a terminal of
// 80 columns: a line that ran past would break where the terminal, not the text, chooses.
TEST(CommandLineTest, EveryUsageFitsEightyColumnsInEveryLanguage) {
  // In each call the word at index 1 tells the cases apart in a failure message: it is --help for
  // the two programs and the command's name for the calls added below.
  std::vector<std::vector<std::string>> calls{{POCKETEYE_CLI_PATH, "--help"},
                                              {POCKETEYE_PATH, "--help"}};
  for (const std::string& command : listedCommands())
    calls.push_back({POCKETEYE_CLI_PATH, command, "--help"});
  // The empty map adds no variable; the second run overrides the locale through LC_ALL, which
  // takes precedence over LANG and the single LC_ variables.
  for (const std::map<std::string, std::string>& language :
       {std::map<std::string, std::string>{}, {{"LC_ALL", "de_DE.UTF-8"}}}) {
    for (const std::vector<std::string>& call : calls) {
      const CommandResult result = runCommand(call, language);
      // An assertion, because the output of a failed call would be no usage, and an empty one
      // would pass the width check without a line being measured.
      ASSERT_EQ(result.exitCode, 0) << call[1];
      std::istringstream lines(result.out);
      for (std::string line; std::getline(lines, line);)
        EXPECT_LE(codePoints(line), 80u) << call[1] << " " << call.back() << ": " << line;
    }
  }
}

// The version is joined to its neighbours at compile time, so POCKETEYE_VERSION must be a string
// literal. The whole output is compared, which also rules out extra lines.
TEST(CommandLineTest, BothProgramsTellTheProjectsVersion) {
  const CommandResult cliVersion = runCli({"--version"});
  EXPECT_EQ(cliVersion.exitCode, 0);
  EXPECT_EQ(cliVersion.out, "pocketeye-cli (pocketeye) " POCKETEYE_VERSION "\n");
  const CommandResult clientVersion = runCommand({POCKETEYE_PATH, "--version"});
  EXPECT_EQ(clientVersion.exitCode, 0);
  EXPECT_EQ(clientVersion.out, "pocketeye " POCKETEYE_VERSION "\n");
}

// One refused command line; a new case needs only a row in the list below.
struct WrongCall {
  // Becomes part of the test's name, so it must be unique in the list and consist of letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> words;
  // Written without the "pocketeye-cli: " in front and the newline at the end, which the test
  // adds.
  std::string error;  // the whole of stderr
};

class WrongCallTest : public ::testing::TestWithParam<WrongCall> {};

// Comparing all of stderr, not searching it, is what proves that there is a single line and no
// usage printed along with it.
TEST_P(WrongCallTest, IsRefusedWithOneLineThatNamesWhatIsWrong) {
  const CommandResult result = runCli(GetParam().words);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err, "pocketeye-cli: " + GetParam().error + "\n");
  EXPECT_EQ(result.out, "") << "nothing was asked of a recorder";
}

// The rows also pin which help is pointed to. Once the command is recognised it is that command's
// own, even when the bad option stands before it, as --port=70000 does before probe. Without a
// known command, and for --password, it is the program's.
INSTANTIATE_TEST_SUITE_P(
    Calls, WrongCallTest,
    ::testing::Values(
        WrongCall{"no_arguments", {}, "no command given; see pocketeye-cli --help"},
        WrongCall{"extra_words",
                  {"--host", "192.0.2.1", "probe", "extra", "junk"},
                  "probe does not take \"extra junk\"; see pocketeye-cli probe --help"},
        WrongCall{"unknown_command",
                  {"--host", "192.0.2.1", "fly"},
                  "unknown command \"fly\"; see pocketeye-cli --help"},
        WrongCall{"unknown_option_with_a_value",
                  {"--host", "192.0.2.1", "watch", "0", "--speed=3"},
                  "unknown option --speed; see pocketeye-cli watch --help"},
        WrongCall{"no_host", {"probe"}, "--host is required; see pocketeye-cli probe --help"},
        WrongCall{"port_out_of_range",
                  {"--host", "192.0.2.1", "--port=70000", "probe"},
                  "--port: \"70000\" is not a whole number from 1 to 65535; see pocketeye-cli "
                  "probe --help"},
        WrongCall{"negative_index",
                  {"--host", "192.0.2.1", "presets", "-1"},
                  "INDEX: \"-1\" is not a whole number from 0 to 999999; see pocketeye-cli "
                  "presets --help"},
        WrongCall{"missing_word",
                  {"--host", "192.0.2.1", "snapshot", "0"},
                  "FILE is required; see pocketeye-cli snapshot --help"},
        WrongCall{"option_without_its_value",
                  {"--host", "192.0.2.1", "events", "--seconds"},
                  "--seconds needs a value; see pocketeye-cli events --help"},
        WrongCall{"grid_out_of_range",
                  {"--host", "192.0.2.1", "wall", "--grid", "4"},
                  "--grid: \"4\" is not a whole number from 0 to 3; see pocketeye-cli wall --help"},
        WrongCall{"neither_on_nor_off",
                  {"--host", "192.0.2.1", "io-set", "0", "1", "maybe"},
                  "STATE: \"maybe\" is neither on nor off; see pocketeye-cli io-set --help"},
        // Refused before anything else is read: the password is never repeated.
        WrongCall{"password_argument",
                  {"--host", "192.0.2.1", "--password", "s3cret", "probe"},
                  "passwords are not taken from the command line: use --password-file FILE or "
                  "POCKETEYE_PASSWORD; see pocketeye-cli --help"}),
    [](const auto& row) { return std::string(row.param.name); });

// Shares exit status 2 with the wrong calls, but the message ends with the reason: the command
// line was well formed, so a pointer to the help would mislead.
TEST(CommandLineTest, AFileThatCannotBeReadIsNamedWithTheReasonAndNoUsage) {
  const CommandResult result =
      runCli({"--config", "/nonexistent/pocketeye.conf", "--host", "192.0.2.1", "probe"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "pocketeye-cli: cannot read the settings file /nonexistent/pocketeye.conf: no such "
            "file\n");
}

// An option given twice takes its later value, as a script that adds to a command line expects.
TEST(CommandLineTest, OptionsTakeTheirValueAfterAnEqualsSignTooAndTheLaterOneWins) {
  // Used only for its recorder and its folder. Its run method passes options and values as
  // separate words, so the call with equals signs has to be put together by hand.
  testing::CliAgainstSim sim(testing::harrierConfig());
  const auto password = sim.folder().write("password", "s3cret\n");
  // The first --port names port 1 and the second the simulator's real port. If the earlier value
  // won, the probe would go to the wrong port and the exit status would tell.
  const CommandResult result = runCommand(
      withProgram(POCKETEYE_CLI_PATH,
                  {"--host=127.0.0.1", "--port=1", "--port=" + std::to_string(sim.port()),
                   "--user=admin", "--password-file=" + password.string(), "probe"}),
      {{"POCKETEYE_PASSWORD_KEY", testing::kSimPasswordKey}});
  // Stops here on failure, since parsing output that is not JSON would throw and hide the message
  // from stderr.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out)["login"], 0);
}

// An empty DISPLAY leaves the client no X server to open, so a program that connected before
// reading its arguments would fail here with a different message.
TEST(ClientCommandLineTest, TheUsageAndAWrongCallNeedNoDisplay) {
  const CommandResult usage = runCommand({POCKETEYE_PATH, "--help"}, {{"DISPLAY", ""}});
  EXPECT_EQ(usage.exitCode, 0);
  EXPECT_NE(usage.out.find("\n  --screen WxH "), std::string::npos);
  EXPECT_NE(usage.out.find("\n  --scale N "), std::string::npos) << usage.out;
  EXPECT_NE(usage.out.find("man pocketeye"), std::string::npos);
  // Every entry must deduce to the same pair type, a vector of strings and a C string, or the list
  // would not compile. The values sit outside the stated ranges: sides of 10 against a minimum of
  // 160, and a scale of 5 against a maximum of 3.
  for (const auto& [words, error] :
       {std::pair{std::vector<std::string>{"--screen", "10x10"},
                  "--screen: \"10x10\" is not WIDTHxHEIGHT with sides from 160 to 4096"},
        std::pair{std::vector<std::string>{"--scale", "5"},
                  "--scale: \"5\" is not a whole number from 1 to 3"},
        std::pair{std::vector<std::string>{"login"}, "unexpected \"login\""},
        std::pair{std::vector<std::string>{"--fullscreen"}, "unknown option --fullscreen"}}) {
    const CommandResult result = runCommand(withProgram(POCKETEYE_PATH, words), {{"DISPLAY", ""}});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "pocketeye: " + std::string(error) + "; see pocketeye --help\n");
  }
}

}  // namespace
}  // namespace pocketeye
