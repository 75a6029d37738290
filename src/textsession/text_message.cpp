#include "textsession/text_message.h"

#include <utility>

#include "base/utf8.h"

namespace pocketeye {

namespace {

constexpr std::string_view kWordSeparators = " \t\r\n";

// The next word from the front of rest, which is left after the word.
std::string nextWord(std::string_view& rest) {
  const auto start = rest.find_first_not_of(kWordSeparators);
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const std::string_view word = rest.substr(0, rest.find_first_of(kWordSeparators));
  rest.remove_prefix(word.size());
  return truncateToCodePoints(word, TextMessage::kMaxWordLength);
}

}  // namespace

TextMessage TextMessage::withFirstLine(std::string line) {
  TextMessage message;
  std::string_view rest = line;
  message.method = nextWord(rest);
  message.version = nextWord(rest);
  message.firstLine = std::move(line);
  return message;
}

}  // namespace pocketeye
