/*
 * Keeps the text of an edit as code points, converting from UTF-8 on the way in and back on the
 * way out. Selection and caret are two indices into it; each change of the text leaves both on one
 * place. Positions from callers go through clampPosition, and single steps share its
 * insideLineBreak test, so neither lands between "\r" and "\n".
 */
#include "controls/edit_text.h"

#include "base/utf8.h"

namespace pocketeye {
namespace {

bool isWordCharacter(char32_t codePoint) {
  return codePoint != U' ' && codePoint != U'\t' && codePoint != U'\r' && codePoint != U'\n';
}

}  // namespace

CEditText::CEditText(std::string_view utf8) {
  setText(utf8);
}

std::u32string CEditText::decode(std::string_view utf8) {
  const std::vector<char32_t> decoded = decodeUtf8(utf8);
  return {decoded.begin(), decoded.end()};
}

std::string CEditText::encode(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (const char32_t codePoint : codePoints)
    appendUtf8(out, codePoint);
  return out;
}

void CEditText::setText(std::string_view utf8) {
  text_ = decode(utf8);
  anchor_ = 0;
  caret_ = 0;
}

std::string CEditText::utf8() const {
  return encode(text_);
}

void CEditText::select(long anchor, long caret) {
  // (0, -1) selects everything, while a negative anchor leaves the caret argument unused.
  const std::size_t end = caret < 0 ? text_.size() : clampPosition(caret);
  if (anchor < 0) {
    anchor_ = caret_;
    return;
  }
  anchor_ = clampPosition(anchor);
  caret_ = end;
}

void CEditText::moveCaret(std::size_t position, bool extend) {
  // Cut to the length before the cast, as a huge position could turn negative as a long and land
  // at the start.
  caret_ = clampPosition(static_cast<long>(std::min(position, text_.size())));
  if (!extend) anchor_ = caret_;
}

bool CEditText::replaceSelection(std::u32string_view insert) {
  const std::size_t start = selectionStart();
  const std::size_t removed = selectionEnd() - start;
  const std::size_t kept = text_.size() - removed;
  // Compared first because setText ignores the limit: kept may exceed it and the unsigned
  // difference would wrap. With limit 10, 12 code points and 3 selected, kept is 9 and room 1.
  const std::size_t room = kept >= limit_ ? 0 : limit_ - kept;
  const std::u32string_view fitting = insert.substr(0, std::min(insert.size(), room));
  // An empty insert over a selection still counts as a change, since it deletes.
  if (removed == 0 && fitting.empty()) return false;
  text_.replace(start, removed, fitting);
  caret_ = start + fitting.size();
  anchor_ = caret_;
  return true;
}

bool CEditText::removeBackward() {
  if (hasSelection()) {
    removeRange(selectionStart(), selectionEnd());
    return true;
  }
  if (caret_ == 0) return false;
  removeRange(previousPosition(caret_), caret_);
  return true;
}

bool CEditText::removeForward() {
  if (hasSelection()) {
    removeRange(selectionStart(), selectionEnd());
    return true;
  }
  if (caret_ == text_.size()) return false;
  removeRange(caret_, nextPosition(caret_));
  return true;
}

void CEditText::setLimit(std::size_t limit) {
  limit_ = limit == 0 ? kLargestLimit : std::min(limit, kLargestLimit);
}

std::size_t CEditText::previousPosition(std::size_t position) const {
  if (position == 0) return 0;
  const std::size_t step = position - 1;
  // In "a\r\nb", 3 steps to 2, inside the break, and so on to 1.
  return insideLineBreak(step) ? step - 1 : step;
}

std::size_t CEditText::nextPosition(std::size_t position) const {
  if (position >= text_.size()) return text_.size();
  const std::size_t step = position + 1;
  return insideLineBreak(step) ? step + 1 : step;
}

std::pair<std::size_t, std::size_t> CEditText::wordAround(std::size_t position) const {
  if (text_.empty()) return {0, 0};
  // The end of the text has no character of its own, so the last one decides.
  const std::size_t at = std::min(position, text_.size() - 1);
  const bool word = isWordCharacter(text_[at]);
  std::size_t start = at;
  // Both ends grow while the neighbour is of the same kind: in "ab  cd", position 2 gives {2, 4}.
  while (start > 0 && isWordCharacter(text_[start - 1]) == word)
    --start;
  std::size_t end = at;
  while (end < text_.size() && isWordCharacter(text_[end]) == word)
    ++end;
  return {start, end};
}

bool CEditText::insideLineBreak(std::size_t position) const {
  return position > 0 && position < text_.size() && text_[position - 1] == U'\r' &&
         text_[position] == U'\n';
}

std::size_t CEditText::clampPosition(long position) const {
  const std::size_t clamped =
      position < 0 ? 0 : std::min(static_cast<std::size_t>(position), text_.size());
  // The middle of a break moves forward, past its line feed.
  return insideLineBreak(clamped) ? clamped + 1 : clamped;
}

void CEditText::removeRange(std::size_t start, std::size_t end) {
  text_.erase(start, end - start);
  caret_ = start;
  anchor_ = start;
}

}  // namespace pocketeye
