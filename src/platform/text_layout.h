#pragma once

#include <string>
#include <vector>

#include "platform/font.h"

namespace pocketeye {

// Splits DrawText's text into the lines it shows: at line feeds (a carriage return before one is
// dropped), and with word breaks at spaces when a line would be wider than the given width. A
// single line shows every character but carriage returns and line feeds.
class CTextLayout {
 public:
  static std::vector<std::string> lines(const CFont& font, const std::string& text, int width,
                                        bool singleLine, bool wordBreak);

 private:
  static std::vector<std::string> paragraphs(const std::string& text);
  static void breakWords(const CFont& font, const std::string& paragraph, int width,
                         std::vector<std::string>& out);
};

}  // namespace pocketeye
