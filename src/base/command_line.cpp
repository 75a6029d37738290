#include "base/command_line.h"

#include <iostream>
#include <regex>

namespace pocketeye {

namespace {

// CLI11 says "--seconds: 1 required S missing" for an option given without its value.
std::string plainWords(const std::string& message) {
  static const std::regex kMissingValue("^(-[^:]+): [0-9]+ required .* missing$");
  std::smatch match;
  if (std::regex_match(message, match, kMissingValue)) return match[1].str() + " needs a value";
  return message;
}

bool looksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

}  // namespace

CCommandLine::CCommandLine(const std::string& program, const std::string& version,
                           const std::string& description, const std::string& footer)
    : program_(program), app_(description, program) {
  app_.set_help_flag("-h,--help", "print this usage and exit");
  app_.set_version_flag("--version", version, "print the version and exit");
  app_.footer(footer);
  // Commands inherit what is set here when they are added. An option given twice takes the
  // later value, as a command line built up in a script expects.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app_.group("Commands");
  app_.get_formatter()->label("SUBCOMMAND", "COMMAND");
  app_.get_formatter()->label("REQUIRED", "");
  app_.get_formatter()->label("Positionals", "Arguments");
  // Unknown options and words too many are kept and refused afterwards, so that the error names
  // them as they were typed.
  app_.allow_extras();
  // The program's options may follow the command too.
  app_.fallthrough();
  app_.require_subcommand(0, 1);
}

std::optional<int> CCommandLine::parse(int argc, const char* const* argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version: the usage or the version goes to stdout.
    if (error.get_exit_code() == 0) return app_.exit(error);
    return usageError(plainWords(error.what()));
  }
  if (const std::optional<std::string> why = unexpectedWords()) return usageError(*why);
  return std::nullopt;
}

CLI::App* CCommandLine::chosenCommand() const {
  const std::vector<CLI::App*> chosen = app_.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

int CCommandLine::usageError(const std::string& why) const {
  const CLI::App* command = chosenCommand();
  const std::string usage = command != nullptr ? program_ + " " + command->get_name() : program_;
  std::cerr << program_ << ": " << why << "; see " << usage << " --help\n";
  return kExitUsage;
}

std::optional<std::string> CCommandLine::unexpectedWords() const {
  const std::vector<std::string> words = app_.remaining();
  if (words.empty()) return std::nullopt;
  for (const std::string& word : words) {
    if (looksLikeOption(word)) return "unknown option " + word.substr(0, word.find('='));
  }
  const CLI::App* command = chosenCommand();
  const bool hasCommands = !app_.get_subcommands([](const CLI::App*) { return true; }).empty();
  if (command == nullptr && hasCommands) return "unknown command \"" + words.front() + "\"";
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : " ") + word;
  if (command == nullptr) return "unexpected \"" + text + "\"";
  return command->get_name() + " does not take \"" + text + "\"";
}

CLI::Validator CCommandLine::wholeNumber(int64_t max, int64_t min) {
  constexpr std::size_t kMaxDigits = 18;  // below the range of int64_t
  return CLI::Validator(
      [max, min](std::string& text) -> std::string {
        const bool digits = !text.empty() && text.size() <= kMaxDigits &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stoll(text) >= min && std::stoll(text) <= max) return "";
        return "\"" + text + "\" is not a whole number from " + std::to_string(min) + " to " +
               std::to_string(max);
      },
      "", "whole number");
}

}  // namespace pocketeye
