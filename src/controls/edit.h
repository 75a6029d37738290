#pragma once

#include <cstddef>
#include <string>

#include "controls/control.h"
#include "controls/edit_layout.h"
#include "controls/edit_text.h"

namespace pocketeye {

// The platform's edit control, single or multi-line: typed UTF-8 text (one code point per
// WM_CHAR), a blinking caret, a selection by stylus or shift and arrows, password and
// read-only styles, horizontal and vertical scrolling that keeps the caret in view, and the EM_
// messages dialogs use. The text is the window's text, so WM_GETTEXT reads what was typed.
class CEdit : public CControl {
 public:
  static constexpr const char* kClassName = "Edit";
  static constexpr uintptr_t kCaretTimer = 0xCA7E;
  static constexpr uint32_t kCaretBlinkMs = 500;

  CEdit();

  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override;

  // Where the caret is drawn, in client coordinates (its top-left corner), as GetCaretPos.
  Point caretPosition();

 protected:
  void onAttached() override;
  void paint(CDeviceContext& dc) override;
  // The paint fills what the parent asks for.
  bool eraseBackground(CDeviceContext&) override { return true; }
  void character(char32_t codePoint) override;
  void keyDown(int key) override;
  void stylusDown(Point point) override;
  void stylusMove(Point point) override;
  void stylusUp(Point point) override;
  // Selects the word under the stylus.
  void stylusDoubleTap(Point point) override;
  void focusGained() override;
  void focusLost() override;
  void sized() override { refreshLayout(); }
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

 private:
  bool multiLine() const;
  bool readOnly() const;
  static bool shiftHeld();
  static bool controlHeld();
  bool showsPassword() const;
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;

  void adoptWindowText();
  void takeText(std::string_view utf8);
  std::u32string shownText(const CEditText& text) const;
  int measure(std::u32string_view text) const;
  int lineHeight() const;
  int caretWidth() const;
  Rect textArea() const;
  std::size_t visibleLineCount() const;
  int lineTop(std::size_t lineIndex) const;
  std::optional<int> wrapWidth() const;
  void refreshLayout();
  void keepScrollInRange();
  void syncScrollBar();

  intptr_t setText(LParam lParam);
  void moveByLines(long lines);
  bool clipboardKey(int key);
  void onVerticalScroll(int code, int position);
  std::size_t positionAt(Point point);

  bool commitUserEdit(CEditText candidate);
  bool fits(const CEditText& candidate);
  void textChanged(bool notify);
  void selectionMoved();
  void scrollCaretIntoView();

  void blink();
  void showCaretNow();

  void paintLine(CDeviceContext& dc, std::size_t lineIndex, ColorRef textColor);
  void paintRun(CDeviceContext& dc, std::size_t lineIndex, std::size_t from, std::size_t to,
                ColorRef textColor, std::optional<ColorRef> background);

  struct LayoutKey {
    uint64_t revision = 0;
    int width = 0;
    uint32_t style = 0;
    const void* font = nullptr;

    bool operator==(const LayoutKey&) const = default;
  };

  CEditText text_;
  std::string syncedText_;  // the window text as it was when text_ last matched it
  uint64_t revision_ = 0;
  CEditLayout layout_;
  std::optional<LayoutKey> layoutKey_;
  std::size_t firstLine_ = 0;
  int scrollX_ = 0;
  bool caretOn_ = false;
  bool selecting_ = false;
  bool seeThrough_ = false;  // the last paint left the parent showing through
};

}  // namespace pocketeye
