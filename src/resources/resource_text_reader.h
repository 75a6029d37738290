#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pocketeye {

// Reading of the line-based text resources (dialog templates, menus): one statement a line,
// words separated by spaces or tabs, texts in double quotes with \" and \\ as escapes.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  // The next unquoted word; none at the end of the line or before a quoted text.
  std::optional<std::string> word();
  // The next quoted text without its quotes; none when the next word is not one.
  std::optional<std::string> quoted();
  // The next word as a decimal integer; none when it is not one in full.
  std::optional<int> integer();
  bool atEnd();

 private:
  void skipSpaces();

  std::string_view rest_;
};

// The next line of text that is neither blank nor a comment ('#'), taken off text.
std::optional<std::string_view> nextStatement(std::string_view& text);

}  // namespace pocketeye
