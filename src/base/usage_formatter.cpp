/*
 * Rewraps the texts CLI11 supplies before they are laid out. Descriptions and footers get the full
 * kColumns, while subcommand and option texts get what column_width_ leaves. Widths count code
 * points, not bytes, so accented text does not break early.
 */
#include "base/usage_formatter.h"

#include <sstream>

namespace pocketeye {
namespace {

// Continuation bytes (10xxxxxx) are skipped: "é" has two bytes and counts as one.
std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text)
    count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// A line that fits stays as it is, its spaces included.
void wrapLine(const std::string& line, std::size_t width, std::string& out) {
  if (codePoints(line) <= width) {
    out += line;
    return;
  }
  std::istringstream words(line);
  std::size_t used = 0;
  for (std::string word; words >> word;) {
    const std::size_t length = codePoints(word);
    // The 1 is the joining space: at width 10 with 6 used, a word of 3 fits and one of 4 does not.
    // An overlong first word gets no empty line before it.
    if (used > 0 && used + 1 + length > width) {
      out += '\n';
      used = 0;
    }
    if (used > 0) {
      out += ' ';
      ++used;
    }
    out += word;
    used += length;
  }
}

}  // namespace

std::string CUsageFormatter::wrap(const std::string& text, std::size_t width) {
  std::string out;
  std::istringstream lines(text);
  bool first = true;
  for (std::string line; std::getline(lines, line); first = false) {
    if (!first) out += '\n';
    wrapLine(line, width, out);
  }
  return out;
}

std::string CUsageFormatter::make_description(const CLI::App* app) const {
  const std::string description = CLI::Formatter::make_description(app);
  // wrap drops a final line end, so one is added back; an empty description stays empty.
  return description.empty() ? description : wrap(description, kColumns) + "\n";
}

std::string CUsageFormatter::make_footer(const CLI::App* app) const {
  const std::string footer = CLI::Formatter::make_footer(app);
  return footer.empty() ? footer : wrap(footer, kColumns) + "\n";
}

std::string CUsageFormatter::make_subcommand(const CLI::App* command) const {
  std::stringstream out;
  CLI::detail::format_help(out, command->get_display_name(true),
                           wrap(command->get_description(), descriptionWidth()), column_width_);
  return out.str();
}

std::string CUsageFormatter::make_option_desc(const CLI::Option* option) const {
  return wrap(CLI::Formatter::make_option_desc(option), descriptionWidth());
}

std::size_t CUsageFormatter::descriptionWidth() const {
  // The test keeps the unsigned subtraction from wrapping: column 30 leaves 50.
  return column_width_ < kColumns ? kColumns - column_width_ : kColumns;
}

}  // namespace pocketeye
