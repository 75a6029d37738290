/*
 * Splits text resources into statements and statements into fields. nextStatement shortens the
 * caller's text line by line, and a LineReader shortens its own view, rest_, with each field read.
 * The reader holds no copy, so the line's characters must outlive it.
 */
#include "resources/resource_text_reader.h"

#include <algorithm>
#include <charconv>

namespace pocketeye {
namespace {

// The carriage return counts as a space so that lines ending in \r\n leave nothing behind.
constexpr std::string_view kSpaces = " \t\r";

}  // namespace

std::optional<std::string> LineReader::word() {
  skipSpaces();
  if (rest_.empty() || rest_.front() == '"') return std::nullopt;
  const auto end = std::min(rest_.find_first_of(kSpaces), rest_.size());
  std::string result{rest_.substr(0, end)};
  rest_.remove_prefix(end);
  return result;
}

std::optional<std::string> LineReader::quoted() {
  skipSpaces();
  if (rest_.empty() || rest_.front() != '"') return std::nullopt;
  rest_.remove_prefix(1);
  std::string result;
  while (!rest_.empty()) {
    const char c = rest_.front();
    rest_.remove_prefix(1);
    if (c == '"') return result;
    // The character after a backslash is taken as it is, so \n yields the letter n.
    if (c == '\\') {
      if (rest_.empty()) return std::nullopt;
      result += rest_.front();
      rest_.remove_prefix(1);
    } else {
      result += c;
    }
  }
  return std::nullopt;
}

std::optional<int> LineReader::integer() {
  const auto text = word();
  if (!text) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // "12px" fails, as does a number too large for int; the word is used up even so.
  if (error != std::errc{} || end != text->data() + text->size()) return std::nullopt;
  return value;
}

bool LineReader::atEnd() {
  skipSpaces();
  return rest_.empty();
}

void LineReader::skipSpaces() {
  const auto start = rest_.find_first_not_of(kSpaces);
  rest_.remove_prefix(std::min(start, rest_.size()));
}

std::optional<std::string_view> nextStatement(std::string_view& text) {
  while (!text.empty()) {
    const auto lineEnd = std::min(text.find('\n'), text.size());
    const auto line = text.substr(0, lineEnd);
    // The last line may have no line break; lineEnd + 1 would then pass the end.
    text.remove_prefix(std::min(lineEnd + 1, text.size()));
    const auto start = line.find_first_not_of(kSpaces);
    if (start != std::string_view::npos && line[start] != '#') return line;
  }
  return std::nullopt;
}

}  // namespace pocketeye
