#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace pocketeye {

// The text of an edit control with its selection and the editing a user does to it. Positions
// and lengths count code points; "\r\n" is one line break that the caret steps over and
// deletes as a whole, as the platform's edit does.
class CEditText {
 public:
  // What the platform's edit takes before EM_LIMITTEXT, and what EM_LIMITTEXT 0 sets.
  static constexpr std::size_t kDefaultLimit = 30000;
  static constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

  explicit CEditText(std::string_view utf8 = {});

  static std::u32string decode(std::string_view utf8);
  static std::string encode(std::u32string_view codePoints);

  // Replaces the whole text, whatever the limit; the caret goes to the start.
  void setText(std::string_view utf8);
  std::string utf8() const;
  const std::u32string& codePoints() const { return text_; }
  std::size_t length() const { return text_.size(); }

  // The caret is the moving end of the selection, the anchor the fixed one.
  std::size_t caret() const { return caret_; }
  std::size_t anchor() const { return anchor_; }
  std::size_t selectionStart() const { return std::min(anchor_, caret_); }
  std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
  bool hasSelection() const { return anchor_ != caret_; }

  // EM_SETSEL: a negative anchor drops the selection and leaves the caret; a negative caret is
  // the end of the text; both are kept inside the text and off the middle of a line break.
  void select(long anchor, long caret);
  // Moves the caret; extend keeps the anchor (shift held), otherwise the selection collapses.
  void moveCaret(std::size_t position, bool extend);

  // Typing and EM_REPLACESEL: the selection becomes the text, cut to what the limit leaves
  // room for; the caret ends after it. False when nothing changed.
  bool replaceSelection(std::u32string_view insert);
  // Backspace and Delete: the selection, else the character (or line break) before or after
  // the caret. False when there was nothing to remove.
  bool removeBackward();
  bool removeForward();

  // EM_LIMITTEXT: 0 means the largest limit. Text already longer stays.
  void setLimit(std::size_t limit);
  std::size_t limit() const { return limit_; }

  // The caret positions one step to either side, a line break being one step.
  std::size_t previousPosition(std::size_t position) const;
  std::size_t nextPosition(std::size_t position) const;
  // The word (or run of spaces) around the position, for a double tap.
  std::pair<std::size_t, std::size_t> wordAround(std::size_t position) const;

 private:
  bool insideLineBreak(std::size_t position) const;
  std::size_t clampPosition(long position) const;
  void removeRange(std::size_t start, std::size_t end);

  std::u32string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t limit_ = kDefaultLimit;
};

}  // namespace pocketeye
