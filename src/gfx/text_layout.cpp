#include "gfx/text_layout.h"

#include <sstream>

namespace pocketeye {

std::vector<std::string> CTextLayout::lines(const CFont& font, const std::string& text, int width,
                                            bool singleLine, bool wordBreak) {
  if (singleLine) {
    std::string joined;
    for (const char c : text)
      if (c != '\r' && c != '\n') joined.push_back(c);
    return {joined};
  }
  std::vector<std::string> out;
  for (const std::string& paragraph : paragraphs(text)) {
    if (wordBreak)
      breakWords(font, paragraph, width, out);
    else
      out.push_back(paragraph);
  }
  return out;
}

PrefixedLine CTextLayout::stripPrefixes(const std::string& line) {
  PrefixedLine out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '&' && i + 1 < line.size()) {
      ++i;
      if (line[i] != '&') out.underlined = out.text.size();
    }
    out.text.push_back(line[i]);
  }
  return out;
}

std::size_t CTextLayout::characterLength(const std::string& text, std::size_t at) {
  constexpr unsigned kContinuationMask = 0xC0;
  constexpr unsigned kContinuation = 0x80;
  std::size_t end = at + 1;
  while (end < text.size() &&
         (static_cast<unsigned char>(text[end]) & kContinuationMask) == kContinuation)
    ++end;
  return end - at;
}

std::vector<std::string> CTextLayout::paragraphs(const std::string& text) {
  std::vector<std::string> out(1);
  for (const char c : text) {
    if (c == '\n') {
      if (!out.back().empty() && out.back().back() == '\r') out.back().pop_back();
      out.emplace_back();
    } else {
      out.back().push_back(c);
    }
  }
  return out;
}

// Greedy: each line takes words while they fit; a word wider than the line stands alone.
void CTextLayout::breakWords(const CFont& font, const std::string& paragraph, int width,
                             std::vector<std::string>& out) {
  std::istringstream words(paragraph);
  std::string word;
  std::string line;
  while (words >> word) {
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && font.textWidth(longer).value_or(0) > width) {
      out.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  out.push_back(line);
}

}  // namespace pocketeye
