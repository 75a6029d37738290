/*
 * Checks the translated messages from three sides: filling placeholders, the completeness of each
 * language's catalogue, and lookup in a running process. The catalogue test reads the language
 * list, lets the gettext tools compare each .po file with the template, then parses the file
 * itself to compare placeholders. The lookup test switches the messages to German and checks that
 * number formatting does not follow.
 */
#include "base/translation.h"

#include <gtest/gtest.h>
#include <libintl.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/system_error_text.h"
#include "support/command_runner.h"
#include "support/scoped_environment.h"

namespace pocketeye {
namespace {

namespace fs = std::filesystem;

const fs::path kPoFolder = POCKETEYE_PO_FOLDER;
const fs::path kCatalogues = POCKETEYE_CATALOGUES;
const fs::path kTemplate = POCKETEYE_CATALOGUE_TEMPLATE;

struct Substitution {
  const char* pattern;
  std::string expected;
};

TEST(TranslationTest, PlaceholdersTakeTheArgumentsInTheOrderTheTextGives) {
  // Two arguments are passed, so {0} and {1} are replaced while {2} has no argument and stays,
  // like braces that hold no number.
  const Substitution cases[] = {
      {"{0} of {1}", "3 of camera"},
      {"{1}, then {0}", "camera, then 3"},
      {"{0}{0}", "33"},
      {"{2} stays, as do {x} and {", "{2} stays, as do {x} and {"},
      {"none", "none"},
  };
  for (const Substitution& row : cases)
    EXPECT_EQ(trf(row.pattern, 3, "camera"), row.expected) << row.pattern;
}

// A catalogue's entries, unescaped: msgid to msgstr.
std::vector<std::pair<std::string, std::string>> entriesOf(const fs::path& po) {
  // Matches a msgid or msgstr line, or a bare quoted line that continues the one before. Comments
  // and blank lines do not match and are skipped.
  const std::regex quoted(R"re(^(msgid |msgstr )?"(.*)"$)re");
  std::vector<std::pair<std::string, std::string>> entries;
  std::ifstream input(po);
  // Points at the string that continuation lines add to. Each msgid sets it anew right after the
  // vector grows, since growing may move the entries and leave the old pointer dangling.
  std::string* filling = nullptr;
  for (std::string line; std::getline(input, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, quoted)) continue;
    if (match[1] == "msgid ") {
      entries.emplace_back();
      filling = &entries.back().first;
    } else if (match[1] == "msgstr ") {
      filling = &entries.back().second;
    }
    const std::string text = match[2];
    for (std::size_t at = 0; at < text.size(); ++at) {
      // A backslash at the very end of the text has nothing to escape and is kept as it is.
      if (text[at] != '\\' || at + 1 == text.size()) {
        filling->push_back(text[at]);
        continue;
      }
      const char escaped = text[++at];
      filling->push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped);
    }
  }
  return entries;
}

// A multiset ignores order but counts repeats: a translation may put {1} before {0}, yet dropping
// one of two {0} is noticed.
std::multiset<std::string> placeholdersOf(const std::string& text) {
  std::multiset<std::string> found;
  const std::regex placeholder(R"(\{[0-9]\})");
  for (auto at = std::sregex_iterator(text.begin(), text.end(), placeholder);
       at != std::sregex_iterator(); ++at)
    found.insert(at->str());
  return found;
}

std::vector<std::string> languages() {
  std::vector<std::string> found;
  std::ifstream input(kPoFolder / "LINGUAS");
  for (std::string line; std::getline(input, line);) {
    // Blank lines and comments in LINGUAS name no language.
    if (!line.empty() && line[0] != '#') found.push_back(line);
  }
  return found;
}

// Every text of the template translated, none left fuzzy, and every placeholder kept.
TEST(TranslationTest, EveryLanguageTranslatesEveryTextAndKeepsItsPlaceholders) {
  ASSERT_FALSE(languages().empty());
  for (const std::string& language : languages()) {
    const fs::path po = kPoFolder / (language + ".po");
    const testing::CommandResult compared =
        testing::runCommand({"/usr/bin/msgcmp", po.string(), kTemplate.string()});
    EXPECT_EQ(compared.exitCode, 0) << language << ": " << compared.err;
    // msgfmt succeeds even with fuzzy or untranslated entries, so its exit code is not enough. It
    // prints its statistics on stderr and names those two kinds only when there are some, hence
    // the searches below.
    const testing::CommandResult counted = testing::runCommand(
        {"/usr/bin/msgfmt", "--check", "--statistics", "--output-file=/dev/null", po.string()});
    EXPECT_EQ(counted.exitCode, 0) << counted.err;
    EXPECT_EQ(counted.err.find("fuzzy"), std::string::npos) << language << ": " << counted.err;
    EXPECT_EQ(counted.err.find("untranslated"), std::string::npos)
        << language << ": " << counted.err;
    for (const auto& [english, translated] : entriesOf(po)) {
      if (english.empty()) continue;  // the header
      EXPECT_EQ(placeholdersOf(translated), placeholdersOf(english)) << english;
    }
  }
}

// In this process of its own, the messages take German: the texts come from the built
// catalogue, and what has no translation stays as given.
TEST(TranslationTest, TheUsersLanguageChoosesTheTextsAndNothingElse) {
  // gettext prefers LANGUAGE to LC_ALL, so a value from the caller's environment could otherwise
  // choose another language. The environment must be set before the translation starts.
  const testing::ScopedEnvironment german({{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", std::nullopt}});
  CTranslation::start(kCatalogues);
  ASSERT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "de_DE.UTF-8")
      << "the locale de_DE.UTF-8 is missing; scripts/deps makes it";
  EXPECT_STREQ(tr("Address"), "Adresse");
  // The German text is looked up with its placeholders still in it, and the numbers are filled in
  // afterwards.
  EXPECT_EQ(trf("The key has {0} characters; it takes exactly {1}.", 11, 12),
            "Der Schlüssel hat 11 Zeichen; er braucht genau 12.");
  EXPECT_STREQ(tr("no such text anywhere"), "no such text anywhere");
  // The system's reasons come in the same language, as German writes them: its nouns keep
  // their capitals (libc-l10n holds the C library's German).
  EXPECT_EQ(systemErrorText(ECONNREFUSED), "Verbindungsaufbau abgelehnt");
  // Numbers are written as ever: only the messages follow the locale.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // German number formatting would put a comma here instead of the point.
  EXPECT_EQ(std::to_string(2.5), "2.500000");
}

}  // namespace
}  // namespace pocketeye
