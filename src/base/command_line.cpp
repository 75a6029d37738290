#include "base/command_line.h"

#include <iostream>
#include <memory>
#include <regex>

#include "base/translation.h"
#include "base/usage_formatter.h"

namespace pocketeye {

namespace {

// CLI11 says "--seconds: 1 required S missing" for an option given without its value.
std::string plainWords(const std::string& message) {
  static const std::regex kMissingValue("^(-[^:]+): [0-9]+ required .* missing$");
  std::smatch match;
  if (std::regex_match(message, match, kMissingValue))
    return trf("{0} needs a value", match[1].str());
  return message;
}

bool looksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

}  // namespace

CCommandLine::CCommandLine(const std::string& program, const std::string& version,
                           const std::string& description, const std::string& footer)
    : program_(program), app_(description, program) {
  app_.formatter(std::make_shared<CUsageFormatter>());
  app_.option_defaults()->group(tr("Options"));
  app_.set_help_flag("-h,--help", tr("print this usage and exit"));
  app_.set_version_flag("--version", version, tr("print the version and exit"));
  app_.footer(footer);
  // Commands inherit what is set here when they are added. An option given twice takes the
  // later value, as a command line built up in a script expects.
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app_.group(tr("Commands"));
  app_.get_formatter()->label("SUBCOMMAND", tr("COMMAND"));
  app_.get_formatter()->label("REQUIRED", "");
  app_.get_formatter()->label("Positionals", tr("Arguments"));
  app_.get_formatter()->label("Usage", tr("Usage"));
  app_.get_formatter()->label("OPTIONS", tr("OPTIONS"));
  // Unknown options and words too many are kept and refused afterwards, so that the error names
  // them as they were typed.
  app_.allow_extras();
  // The program's options may follow the command too.
  app_.fallthrough();
  app_.require_subcommand(0, 1);
}

std::optional<int> CCommandLine::parse(int argc, const char* const* argv) {
  // A command makes its help option before it takes the program's defaults.
  for (CLI::App* command : app_.get_subcommands([](const CLI::App*) { return true; })) {
    if (CLI::Option* help = command->get_help_ptr()) help->group(tr("Options"));
  }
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
  std::cerr << program_ << ": " << trf("{0}; see {1} --help", why, usage) << "\n";
  return kExitUsage;
}

std::optional<std::string> CCommandLine::unexpectedWords() const {
  const std::vector<std::string> words = app_.remaining();
  if (words.empty()) return std::nullopt;
  for (const std::string& word : words) {
    if (looksLikeOption(word)) return trf("unknown option {0}", word.substr(0, word.find('=')));
  }
  const CLI::App* command = chosenCommand();
  const bool hasCommands = !app_.get_subcommands([](const CLI::App*) { return true; }).empty();
  if (command == nullptr && hasCommands) return trf("unknown command \"{0}\"", words.front());
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : " ") + word;
  if (command == nullptr) return trf("unexpected \"{0}\"", text);
  return trf("{0} does not take \"{1}\"", command->get_name(), text);
}

CLI::Validator CCommandLine::wholeNumber(int64_t max, int64_t min) {
  constexpr std::size_t kMaxDigits = 18;  // below the range of int64_t
  return CLI::Validator(
      [max, min](std::string& text) -> std::string {
        const bool digits = !text.empty() && text.size() <= kMaxDigits &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && std::stoll(text) >= min && std::stoll(text) <= max) return "";
        return trf("\"{0}\" is not a whole number from {1} to {2}", text, min, max);
      },
      "", "whole number");
}

}  // namespace pocketeye
