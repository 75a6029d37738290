#include "controls/edit.h"

#include <algorithm>
#include <climits>

#include "controls/control_support.h"
#include "gfx/device_context.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr int kMarginAt96 = 2;
constexpr char32_t kPasswordCharacter = U'*';
constexpr char32_t kBackspace = 0x08;
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDeleteCharacter = 0x7F;
// The style bits that change where the text goes.
constexpr uint32_t kLayoutStyles =
    ES_MULTILINE | ES_PASSWORD | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL;

}  // namespace

CEdit::CEdit() : layout_([this](std::u32string_view text) { return measure(text); }) {}

void CEdit::onAttached() {
  const WindowNode* node = CWindowSystem::current().node(handle());
  takeText(node != nullptr ? node->text : std::string());
  selecting_ = false;
  caretOn_ = false;
  if (focus() == this) focusGained();
}

bool CEdit::multiLine() const {
  return (style() & ES_MULTILINE) != 0;
}
bool CEdit::readOnly() const {
  return (style() & ES_READONLY) != 0;
}
// As on the platform, a multi-line edit never hides its text.
bool CEdit::showsPassword() const {
  return (style() & (ES_PASSWORD | ES_MULTILINE)) == ES_PASSWORD;
}
bool CEdit::shiftHeld() {
  return CWindowSystem::current().isKeyDown(VK_SHIFT);
}
bool CEdit::controlHeld() {
  return CWindowSystem::current().isKeyDown(VK_CONTROL);
}
bool CEdit::scrollsHorizontally() const {
  return (style() & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0;
}
bool CEdit::scrollsVertically() const {
  return (style() & (ES_AUTOVSCROLL | WS_VSCROLL)) != 0;
}

// The window text may have been set past this object (by the window system, or before a
// subclass bound it); the edit then starts over from it.
void CEdit::adoptWindowText() {
  const WindowNode* node = CWindowSystem::current().node(handle());
  if (node != nullptr && node->text != syncedText_) takeText(node->text);
}

void CEdit::takeText(std::string_view utf8) {
  text_.setText(utf8);
  syncedText_ = std::string(utf8);
  ++revision_;
  firstLine_ = 0;
  scrollX_ = 0;
}

std::u32string CEdit::shownText(const CEditText& text) const {
  if (showsPassword()) return std::u32string(text.length(), kPasswordCharacter);
  return text.codePoints();
}

int CEdit::measure(std::u32string_view text) const {
  const CFont* font = controlFont(*this);
  return font != nullptr ? font->textWidth(CEditText::encode(text)).value_or(0) : 0;
}

int CEdit::lineHeight() const {
  CDeviceContext measurer;
  measurer.selectFont(controlFont(*this));
  return std::max(1, measurer.textExtent("").cy);
}

int CEdit::caretWidth() const {
  return controlScale();
}

Rect CEdit::textArea() const {
  const int margin = kMarginAt96 * controlScale();
  const Rect client = clientRect();
  const int top = multiLine() ? client.top + controlScale() : client.top;
  return {client.left + margin, top, std::max(client.left + margin, client.right - margin),
          client.bottom};
}

std::size_t CEdit::visibleLineCount() const {
  return static_cast<std::size_t>(std::max(1, textArea().height() / lineHeight()));
}

int CEdit::lineTop(std::size_t lineIndex) const {
  const Rect area = textArea();
  if (!multiLine()) return area.top + std::max(0, (area.height() - lineHeight()) / 2);
  const auto offset = static_cast<long>(lineIndex) - static_cast<long>(firstLine_);
  return area.top + static_cast<int>(offset) * lineHeight();
}

// A multi-line edit that scrolls sideways keeps its lines whole, as the platform's does.
std::optional<int> CEdit::wrapWidth() const {
  if (!multiLine() || scrollsHorizontally()) return std::nullopt;
  return textArea().width();
}

void CEdit::refreshLayout() {
  const LayoutKey key{revision_, textArea().width(), style() & kLayoutStyles, controlFont(*this)};
  if (layoutKey_ == key) return;
  layoutKey_ = key;
  layout_.layOut(shownText(text_), multiLine(), wrapWidth());
  keepScrollInRange();
  syncScrollBar();
}

void CEdit::keepScrollInRange() {
  const std::size_t count = layout_.lineCount();
  const std::size_t visible = visibleLineCount();
  firstLine_ = std::min(firstLine_, count > visible ? count - visible : 0);
  const int widest = layout_.widestLine() + caretWidth();
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, widest - textArea().width()));
}

// A multi-line edit with WS_VSCROLL shows its bar, whose range is the lines and page the
// visible ones; only a change is written, so that painting never asks for another paint.
void CEdit::syncScrollBar() {
  const bool wanted = multiLine() && (style() & WS_VSCROLL) != 0;
  if (scrollBarShown(SB_VERT) != wanted) showScrollBar(SB_VERT, wanted);
  if (!wanted) return;
  ScrollInfo info;
  info.minimum = 0;
  info.maximum = static_cast<int>(layout_.lineCount()) - 1;
  info.page = static_cast<unsigned>(visibleLineCount());
  info.position = static_cast<int>(firstLine_);
  info.trackPosition = info.position;
  if (scrollInfo(SB_VERT) != info) setScrollInfo(SB_VERT, info, true);
}

// The window text may have been changed past this object since its last message.
intptr_t CEdit::defaultProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != WM_SETTEXT && message != WM_DESTROY) adoptWindowText();
  return CControl::defaultProc(message, wParam, lParam);
}

intptr_t CEdit::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_SETTEXT:
      return setText(lParam);
    case WM_TIMER:
      if (wParam != kCaretTimer) return CControl::controlMessage(message, wParam, lParam);
      blink();
      return 0;
    case WM_VSCROLL:
      onVerticalScroll(loWord(wParam), static_cast<int16_t>(hiWord(wParam)));
      return 0;
    case EM_GETSEL: {
      const auto start = static_cast<int>(text_.selectionStart());
      const auto end = static_cast<int>(text_.selectionEnd());
      if (wParam != 0) *fromWParam<int*>(wParam) = start;
      if (lParam != 0) *fromLParam<int*>(lParam) = end;
      return static_cast<intptr_t>(makeWParam(static_cast<uint16_t>(std::min(start, 0xFFFF)),
                                              static_cast<uint16_t>(std::min(end, 0xFFFF))));
    }
    case EM_SETSEL:
      text_.select(static_cast<long>(static_cast<intptr_t>(wParam)), static_cast<long>(lParam));
      selectionMoved();
      return 1;
    case EM_REPLACESEL: {
      CEditText candidate = text_;
      if (candidate.replaceSelection(CEditText::decode(textFromLParam(lParam))))
        commitUserEdit(std::move(candidate));
      return 0;
    }
    case EM_SCROLLCARET:
      scrollCaretIntoView();
      return 1;
    case EM_GETLINECOUNT:
      refreshLayout();
      return multiLine() ? static_cast<intptr_t>(layout_.lineCount()) : 1;
    case EM_GETFIRSTVISIBLELINE:
      refreshLayout();
      return multiLine() ? static_cast<intptr_t>(firstLine_) : 0;
    case EM_LIMITTEXT:
      text_.setLimit(static_cast<std::size_t>(wParam));
      return 0;
    case EM_SETREADONLY:
      if (wParam != 0)
        modifyStyle(0, ES_READONLY);
      else
        modifyStyle(ES_READONLY, 0);
      return 1;
    default:
      return CControl::controlMessage(message, wParam, lParam);
  }
}

// A text set by the program replaces everything, whatever the limit; the platform tells the
// parent of it only for a single-line edit.
intptr_t CEdit::setText(LParam lParam) {
  const char* utf8 = textFromLParam(lParam);
  takeText(utf8);
  const intptr_t result = CControl::controlMessage(WM_SETTEXT, 0, lParam);
  showCaretNow();
  invalidateControl(*this, seeThrough_);
  if (!multiLine()) {
    notifyParent(*this, EN_UPDATE);
    notifyParent(*this, EN_CHANGE);
  }
  return result;
}

void CEdit::character(char32_t codePoint) {
  if (readOnly()) return;
  CEditText candidate = text_;
  bool changed = false;
  if (codePoint == kBackspace) {
    changed = candidate.removeBackward();
  } else if (codePoint == U'\r') {
    const bool wantsReturn = multiLine() && (style() & ES_WANTRETURN) != 0;
    changed = wantsReturn && candidate.replaceSelection(U"\r\n");
  } else if (codePoint >= kFirstPrintable && codePoint != kDeleteCharacter) {
    changed = candidate.replaceSelection(std::u32string(1, codePoint));
  }
  if (changed) commitUserEdit(std::move(candidate));
}

void CEdit::keyDown(int key) {
  if (controlHeld() && clipboardKey(key)) return;
  refreshLayout();
  const std::size_t caret = text_.caret();
  const EditLine& line = layout_.line(layout_.lineOf(caret));
  switch (key) {
    case VK_LEFT:
      text_.moveCaret(text_.previousPosition(caret), shiftHeld());
      break;
    case VK_RIGHT:
      text_.moveCaret(text_.nextPosition(caret), shiftHeld());
      break;
    case VK_UP:
    case VK_DOWN:
      if (!multiLine()) {
        const bool back = key == VK_UP;
        text_.moveCaret(back ? text_.previousPosition(caret) : text_.nextPosition(caret),
                        shiftHeld());
        break;
      }
      moveByLines(key == VK_UP ? -1 : 1);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (!multiLine()) return;
      moveByLines((key == VK_PRIOR ? -1 : 1) * static_cast<long>(visibleLineCount()));
      break;
    case VK_HOME:
      text_.moveCaret(multiLine() ? line.start : 0, shiftHeld());
      break;
    case VK_END:
      text_.moveCaret(
          multiLine() ? layout_.positionAt(layout_.lineOf(caret), INT_MAX) : text_.length(),
          shiftHeld());
      break;
    case VK_DELETE: {
      if (readOnly()) return;
      CEditText candidate = text_;
      if (candidate.removeForward()) commitUserEdit(std::move(candidate));
      return;
    }
    default:
      return;
  }
  selectionMoved();
}

// The desktop's keys: Ctrl+A selects everything, Ctrl+C and Ctrl+X copy and cut the selection,
// Ctrl+V puts the clipboard's text in its place (a single-line edit takes its first line). A
// password never leaves its field, and a read-only text is copied but never changed.
bool CEdit::clipboardKey(int key) {
  CWindowSystem& windows = CWindowSystem::current();
  const std::u32string& all = text_.codePoints();
  const auto selected = [this, &all] {
    return CEditText::encode(std::u32string_view(all).substr(
        text_.selectionStart(), text_.selectionEnd() - text_.selectionStart()));
  };
  switch (key) {
    case 'A':
      text_.select(0, -1);
      selectionMoved();
      return true;
    case 'C':
      if (text_.hasSelection() && !showsPassword()) windows.setClipboardText(selected());
      return true;
    case 'X': {
      if (!text_.hasSelection() || showsPassword() || readOnly()) return true;
      windows.setClipboardText(selected());
      CEditText candidate = text_;
      if (candidate.replaceSelection({})) commitUserEdit(std::move(candidate));
      return true;
    }
    case 'V': {
      if (readOnly()) return true;
      std::string pasted = windows.clipboardText();
      if (!multiLine()) pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
      CEditText candidate = text_;
      if (candidate.replaceSelection(CEditText::decode(pasted)))
        commitUserEdit(std::move(candidate));
      return true;
    }
    default:
      return false;
  }
}

// Up and down keep the caret's distance from the left edge.
void CEdit::moveByLines(long lines) {
  const std::size_t caret = text_.caret();
  const auto current = static_cast<long>(layout_.lineOf(caret));
  const long last = static_cast<long>(layout_.lineCount()) - 1;
  const auto target = static_cast<std::size_t>(std::clamp(current + lines, 0L, last));
  text_.moveCaret(layout_.positionAt(target, layout_.xOf(caret)), shiftHeld());
}

void CEdit::stylusDown(Point point) {
  if (focus() != this) setFocus();
  setCapture();
  selecting_ = true;
  text_.moveCaret(positionAt(point), shiftHeld());
  selectionMoved();
}

void CEdit::stylusMove(Point point) {
  if (!selecting_) return;
  text_.moveCaret(positionAt(point), true);
  selectionMoved();
}

void CEdit::stylusUp(Point) {
  if (!selecting_) return;
  selecting_ = false;
  releaseCapture();
}

void CEdit::stylusDoubleTap(Point point) {
  if (focus() != this) setFocus();
  const auto [start, end] = text_.wordAround(positionAt(point));
  text_.select(static_cast<long>(start), static_cast<long>(end));
  selectionMoved();
}

void CEdit::onVerticalScroll(int code, int position) {
  if (!multiLine()) return;
  refreshLayout();
  const auto page = static_cast<long>(visibleLineCount());
  long first = static_cast<long>(firstLine_);
  switch (code) {
    case SB_LINEUP:
      --first;
      break;
    case SB_LINEDOWN:
      ++first;
      break;
    case SB_PAGEUP:
      first -= page;
      break;
    case SB_PAGEDOWN:
      first += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      first = position;
      break;
    case SB_TOP:
      first = 0;
      break;
    case SB_BOTTOM:
      first = static_cast<long>(layout_.lineCount());
      break;
    default:
      return;
  }
  firstLine_ = static_cast<std::size_t>(std::max(0L, first));
  keepScrollInRange();
  syncScrollBar();
  invalidateControl(*this, seeThrough_);
}

std::size_t CEdit::positionAt(Point point) {
  refreshLayout();
  const Rect area = textArea();
  std::size_t lineIndex = 0;
  if (multiLine()) {
    const int row = std::max(0, point.y - area.top) / lineHeight();
    lineIndex = std::min(firstLine_ + static_cast<std::size_t>(row), layout_.lineCount() - 1);
  }
  return layout_.positionAt(lineIndex, point.x - area.left + scrollX_);
}

bool CEdit::commitUserEdit(CEditText candidate) {
  if (!fits(candidate)) return false;
  text_ = std::move(candidate);
  textChanged(true);
  return true;
}

// Without scrolling, typing stops where the text would leave the control. Taking text away
// always fits, even when the program had put in more than shows.
bool CEdit::fits(const CEditText& candidate) {
  if (candidate.length() <= text_.length()) return true;
  if (multiLine() ? scrollsVertically() : scrollsHorizontally()) return true;
  CEditLayout trial([this](std::u32string_view text) { return measure(text); });
  trial.layOut(shownText(candidate), multiLine(), wrapWidth());
  if (!multiLine()) return trial.lineWidth(0) + caretWidth() <= textArea().width();
  return trial.lineCount() <= visibleLineCount();
}

void CEdit::textChanged(bool notify) {
  syncedText_ = text_.utf8();
  ++revision_;
  CWindowSystem::current().setText(handle(), syncedText_);
  refreshLayout();
  if (notify) notifyParent(*this, EN_UPDATE);
  selectionMoved();
  if (notify) notifyParent(*this, EN_CHANGE);
}

void CEdit::selectionMoved() {
  showCaretNow();
  scrollCaretIntoView();
}

void CEdit::scrollCaretIntoView() {
  refreshLayout();
  const std::size_t caret = text_.caret();
  if (multiLine()) {
    const std::size_t line = layout_.lineOf(caret);
    const std::size_t visible = visibleLineCount();
    if (line < firstLine_) firstLine_ = line;
    if (line >= firstLine_ + visible) firstLine_ = line - visible + 1;
  }
  const int x = layout_.xOf(caret);
  const int width = textArea().width();
  if (x < scrollX_) scrollX_ = x;
  if (x + caretWidth() > scrollX_ + width) scrollX_ = x + caretWidth() - width;
  keepScrollInRange();
  syncScrollBar();
  invalidateControl(*this, seeThrough_);
}

void CEdit::focusGained() {
  setTimer(kCaretTimer, kCaretBlinkMs);
  caretOn_ = true;
  scrollCaretIntoView();
  notifyParent(*this, EN_SETFOCUS);
}

void CEdit::focusLost() {
  killTimer(kCaretTimer);
  caretOn_ = false;
  if (selecting_) {
    selecting_ = false;
    releaseCapture();
  }
  invalidateControl(*this, seeThrough_);
  notifyParent(*this, EN_KILLFOCUS);
}

void CEdit::blink() {
  caretOn_ = !caretOn_;
  invalidateControl(*this, seeThrough_);
}

// After a change the caret shows at once and the blinking starts over.
void CEdit::showCaretNow() {
  if (focus() != this) return;
  caretOn_ = true;
  setTimer(kCaretTimer, kCaretBlinkMs);
}

Point CEdit::caretPosition() {
  refreshLayout();
  const std::size_t caret = text_.caret();
  return {textArea().left + layout_.xOf(caret) - scrollX_, lineTop(layout_.lineOf(caret))};
}

void CEdit::paint(CDeviceContext& dc) {
  refreshLayout();
  dc.setTextColor(kControlText);
  const bool quiet = readOnly() || !isWindowEnabled();
  seeThrough_ =
      fillBackground(dc, clientRect(),
                     parentColors(dc, quiet ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT), kControlFace);
  const ColorRef answered = dc.setTextColor(kControlText);
  const ColorRef textColor = isWindowEnabled() ? answered : kDisabledText;
  const Rect outerClip = dc.deviceClip();
  const Point origin = dc.viewportOrigin();
  dc.setClipRect(outerClip.intersect(textArea().offset(origin.x, origin.y)));
  dc.setBkMode(BkMode::kTransparent);
  dc.selectFont(controlFont(*this));
  const std::size_t last = std::min(layout_.lineCount(), firstLine_ + visibleLineCount() + 1);
  for (std::size_t index = multiLine() ? firstLine_ : 0; index < last; ++index)
    paintLine(dc, index, textColor);
  if (focus() == this && caretOn_) {
    const Point at = caretPosition();
    dc.fillRect({at.x, at.y, at.x + caretWidth(), at.y + lineHeight()}, textColor);
  }
  dc.setClipRect(outerClip);
}

// A line in up to three runs: before, inside and after the selection, which shows only while
// the edit has the focus.
void CEdit::paintLine(CDeviceContext& dc, std::size_t lineIndex, ColorRef textColor) {
  const EditLine& line = layout_.line(lineIndex);
  std::size_t from = line.start;
  std::size_t to = line.start;
  if (focus() == this && text_.hasSelection()) {
    from = std::clamp(text_.selectionStart(), line.start, line.end);
    to = std::clamp(text_.selectionEnd(), line.start, line.end);
  }
  paintRun(dc, lineIndex, line.start, from, textColor, std::nullopt);
  paintRun(dc, lineIndex, from, to, kHighlightText, kHighlight);
  paintRun(dc, lineIndex, to, line.end, textColor, std::nullopt);
}

void CEdit::paintRun(CDeviceContext& dc, std::size_t lineIndex, std::size_t from, std::size_t to,
                     ColorRef textColor, std::optional<ColorRef> background) {
  if (to <= from) return;
  const int left = textArea().left - scrollX_;
  const int top = lineTop(lineIndex);
  const Rect run{left + layout_.xOnLine(lineIndex, from), top,
                 left + layout_.xOnLine(lineIndex, to), top + lineHeight()};
  if (background) dc.fillRect(run, *background);
  dc.setTextColor(textColor);
  const std::u32string shown = shownText(text_);
  dc.drawText(CEditText::encode(std::u32string_view(shown).substr(from, to - from)),
              {run.left, run.top, std::max(run.right, textArea().right), run.bottom},
              kDtLeft | kDtSingleLine | kDtNoPrefix | kDtNoClip);
}

}  // namespace pocketeye
