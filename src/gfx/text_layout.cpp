#include "gfx/text_layout.h"

#include <sstream>
#include <string_view>

namespace pocketeye {

std::vector<std::string> CTextLayout::lines(const CFont& font, const std::string& text, int width,
                                            bool singleLine, Wrap wrap) {
  if (singleLine) {
    std::string joined;
    for (const char c : text)
      if (c != '\r' && c != '\n') joined.push_back(c);
    return {joined};
  }
  std::vector<std::string> out;
  for (const std::string& paragraph : paragraphs(text)) {
    if (wrap != Wrap::kNone)
      breakWords(font, paragraph, width, wrap, out);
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

// Greedy: each line takes words while they fit.
void CTextLayout::breakWords(const CFont& font, const std::string& paragraph, int width, Wrap wrap,
                             std::vector<std::string>& out) {
  const auto fits = [&font, width](const std::string& text) {
    return font.textWidth(text).value_or(0) <= width;
  };
  std::istringstream words(paragraph);
  std::string word;
  std::string line;
  while (words >> word) {
    const std::string longer = line.empty() ? word : line + " " + word;
    if (fits(longer)) {
      line = longer;
      continue;
    }
    if (!line.empty()) out.push_back(line);
    if (wrap == Wrap::kAlsoInsideWords) {
      // The last piece starts the next line, which later words may join.
      for (std::size_t piece = fittingPiece(font, word, width); piece < word.size();
           piece = fittingPiece(font, word, width)) {
        out.push_back(word.substr(0, piece));
        word.erase(0, piece);
      }
    }
    line = word;
  }
  out.push_back(line);
}

std::size_t CTextLayout::fittingPiece(const CFont& font, const std::string& word, int width) {
  constexpr std::string_view kBreaksAfter = "/\\-";
  std::size_t fitting = 0;
  std::size_t afterBreak = 0;
  for (std::size_t end = 0; end < word.size();) {
    end += characterLength(word, end);
    if (fitting > 0 && font.textWidth(word.substr(0, end)).value_or(0) > width) break;
    fitting = end;
    if (kBreaksAfter.find(word[end - 1]) != std::string_view::npos) afterBreak = end;
  }
  if (fitting == word.size()) return fitting;
  return afterBreak > 0 ? afterBreak : fitting;
}

}  // namespace pocketeye
