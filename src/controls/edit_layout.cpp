#include "controls/edit_layout.h"

#include <algorithm>

namespace pocketeye {
namespace {

bool isBreakableSpace(char32_t codePoint) {
  return codePoint == U' ' || codePoint == U'\t';
}

}  // namespace

void CEditLayout::layOut(std::u32string_view text, bool multiLine, std::optional<int> wrapWidth) {
  text_.assign(text);
  lines_.clear();
  if (!multiLine) {
    lines_.push_back({0, text_.size(), text_.size()});
    return;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t feed = text_.find(U'\n', start);
    const std::size_t stop = feed == std::u32string::npos ? text_.size() : feed;
    const std::size_t end = stop > start && text_[stop - 1] == U'\r' ? stop - 1 : stop;
    if (wrapWidth)
      wrapParagraph(start, end, *wrapWidth);
    else
      lines_.push_back({start, end, end});
    if (feed == std::u32string::npos) break;
    lines_.back().next = feed + 1;
    start = feed + 1;
  }
}

std::size_t CEditLayout::lineOf(std::size_t position) const {
  const auto after =
      std::upper_bound(lines_.begin(), lines_.end(), position,
                       [](std::size_t value, const EditLine& line) { return value < line.start; });
  return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

int CEditLayout::xOf(std::size_t position) const {
  return xOnLine(lineOf(position), position);
}

int CEditLayout::xOnLine(std::size_t lineIndex, std::size_t position) const {
  const EditLine& shown = lines_[lineIndex];
  return widthOf(shown.start, std::clamp(position, shown.start, shown.end));
}

int CEditLayout::lineWidth(std::size_t index) const {
  return widthOf(lines_[index].start, lines_[index].end);
}

int CEditLayout::widestLine() const {
  int widest = 0;
  for (std::size_t index = 0; index < lines_.size(); ++index)
    widest = std::max(widest, lineWidth(index));
  return widest;
}

std::size_t CEditLayout::positionAt(std::size_t lineIndex, int x) const {
  const std::size_t index = std::min(lineIndex, lines_.size() - 1);
  const EditLine& shown = lines_[index];
  int before = 0;
  for (std::size_t position = shown.start; position < shown.end; ++position) {
    const int after = widthOf(shown.start, position + 1);
    if (x < (before + after + 1) / 2) return position;
    before = after;
  }
  // The end of a wrapped line is the next line's start, where the caret would not show here.
  const bool wrapped = index + 1 < lines_.size() && shown.next == shown.end;
  return wrapped && shown.end > shown.start ? shown.end - 1 : shown.end;
}

int CEditLayout::widthOf(std::size_t start, std::size_t end) const {
  return end <= start ? 0 : measure_(std::u32string_view(text_).substr(start, end - start));
}

// Breaks after the last space that fits; a word wider than the line is cut where it stops
// fitting, keeping at least one character per line so that the layout always moves on.
void CEditLayout::wrapParagraph(std::size_t start, std::size_t end, int width) {
  while (widthOf(start, end) > width) {
    const std::size_t fits = std::max(longestFitting(start, end, width), start + 1);
    std::size_t next = fits;
    if (isBreakableSpace(text_[fits])) {
      while (next < end && isBreakableSpace(text_[next]))
        ++next;
    } else {
      std::size_t space = fits;
      while (space > start && !isBreakableSpace(text_[space - 1]))
        --space;
      if (space > start) next = space;
    }
    if (next >= end) break;
    lines_.push_back({start, next, next});
    start = next;
  }
  lines_.push_back({start, end, end});
}

// The end of the longest run from start that is no wider than width.
std::size_t CEditLayout::longestFitting(std::size_t start, std::size_t end, int width) const {
  std::size_t low = start;
  std::size_t high = end;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (widthOf(start, middle) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

}  // namespace pocketeye
