/*
 * Turns free text or a size into a name that a table test can use for a row.
 */
#include "support/case_name.h"

#include <cctype>

namespace pocketeye {

namespace {

// The cast matters: isalnum is undefined for a negative char.
bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string caseName(std::string_view words) {
  std::string name;
  bool gap = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    const bool minus = c == '-' && i + 1 < words.size() &&
                       std::isdigit(static_cast<unsigned char>(words[i + 1])) != 0;
    if (!isNameCharacter(c) && !minus) {
      // The gap is only noted here and written before the next kept character, so separators at
      // either end leave no '_': " a, b!" gives a_b.
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += minus ? std::string("minus_") : std::string(1, c);
  }
  return name.empty() ? "empty" : name;
}

std::string caseName(Size size) {
  return std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

}  // namespace pocketeye
