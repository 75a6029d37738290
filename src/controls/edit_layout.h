#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

// One line as an edit shows it: code points [start, end) of the text, its line break not
// counted (a wrapped line keeps the spaces it was broken at); next is where the following line
// starts.
struct EditLine {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t next = 0;

  bool operator==(const EditLine&) const = default;
};

// Where an edit's text goes: the lines of a multi-line edit (broken at line feeds and, when
// wrapping, at spaces or inside a word too long for the width) and the pixel position of every
// caret place. Widths come from the given measure, so the layout needs no font of its own.
class CEditLayout {
 public:
  using Measure = std::function<int(std::u32string_view)>;

  explicit CEditLayout(Measure measure) : measure_(std::move(measure)) {}

  // A single-line edit keeps everything on one line; nothing for wrapWidth leaves lines as
  // long as they are.
  void layOut(std::u32string_view text, bool multiLine, std::optional<int> wrapWidth);

  std::size_t lineCount() const { return lines_.size(); }
  const EditLine& line(std::size_t index) const { return lines_[index]; }
  // The line the caret at the position stands on; a wrapped line's end is the next one's start.
  std::size_t lineOf(std::size_t position) const;
  // Pixels from the start of the position's line to the position.
  int xOf(std::size_t position) const;
  // Pixels from the start of the line to the position, kept within the line.
  int xOnLine(std::size_t lineIndex, std::size_t position) const;
  int lineWidth(std::size_t index) const;
  int widestLine() const;
  // The caret place on the line closest to x pixels from its start.
  std::size_t positionAt(std::size_t lineIndex, int x) const;

 private:
  int widthOf(std::size_t start, std::size_t end) const;
  void wrapParagraph(std::size_t start, std::size_t end, int width);
  std::size_t longestFitting(std::size_t start, std::size_t end, int width) const;

  Measure measure_;
  std::u32string text_;
  std::vector<EditLine> lines_;
};

}  // namespace pocketeye
