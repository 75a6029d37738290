#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gfx/font.h"

namespace pocketeye {

// A line after prefix processing: "&x" shows x underlined, "&&" shows one "&".
struct PrefixedLine {
  std::string text;
  std::optional<std::size_t> underlined;  // byte offset of the underlined character in text
};

// Splits DrawText's text into the lines it shows: at line feeds (a carriage return before one is
// dropped), and with word breaks at spaces when a line would be wider than the given width. A
// word wider than the line stands alone, or, when long words break too, is cut into pieces that
// fit, after a slash, backslash or hyphen where one fits (a path breaks between its folders),
// else between characters. A single line shows every character but carriage returns and line
// feeds.
class CTextLayout {
 public:
  enum class Wrap { kNone, kAtSpaces, kAlsoInsideWords };

  static std::vector<std::string> lines(const CFont& font, const std::string& text, int width,
                                        bool singleLine, Wrap wrap);
  static PrefixedLine stripPrefixes(const std::string& line);
  // The byte length of the UTF-8 character starting at the offset.
  static std::size_t characterLength(const std::string& text, std::size_t at);

 private:
  static std::vector<std::string> paragraphs(const std::string& text);
  static void breakWords(const CFont& font, const std::string& paragraph, int width, Wrap wrap,
                         std::vector<std::string>& out);
  // The longest start of the word that fits the width, at least one character.
  static std::size_t fittingPiece(const CFont& font, const std::string& word, int width);
};

}  // namespace pocketeye
