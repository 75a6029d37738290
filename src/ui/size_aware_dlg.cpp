#include "ui/size_aware_dlg.h"

#include <algorithm>

#include "base/utf8.h"
#include "shell/shell.h"
#include "ui/dialog_relayout.h"
#include "windowing/ui_trace.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr int kSmallScreenSide = 320;
constexpr int kSmallFontPoints = 9;
constexpr int kLargeFontPoints = 10;
constexpr const char* kDialogFace = "Tahoma";
constexpr int kPointsPerInch = 72;

CWindowSystem& system() {
  return CWindowSystem::current();
}

bool validOrientation(int orientation) {
  return orientation == CSizeAwareDlg::kPortrait || orientation == CSizeAwareDlg::kLandscape;
}

bool isDirectionKey(int key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// (16 x dpi + 36) / 72: a line of 16 points, rounded.
int linePixels(int dotsPerInch) {
  return (CSizeAwareDlg::kLinePoints * dotsPerInch + kPointsPerInch / 2) / kPointsPerInch;
}

Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

ScrollInfo barRange(bool needed, int page, int first, int last) {
  ScrollInfo info;
  info.page = static_cast<unsigned>(std::max(page, 0));
  info.minimum = needed ? first : 0;
  info.maximum = needed ? last : page - 1;
  return info;
}

}  // namespace

int CSizeAwareDlg::dialogFontPoints(Size screen) {
  return screen.cx <= kSmallScreenSide || screen.cy <= kSmallScreenSide ? kSmallFontPoints
                                                                        : kLargeFontPoints;
}

int CSizeAwareDlg::orientationOf(Size screen) {
  return screen.cx >= screen.cy ? kLandscape : kPortrait;
}

void CSizeAwareDlg::setTemplate(int templateId, int orientation) {
  if (validOrientation(orientation))
    templateIds_[static_cast<std::size_t>(orientation)] = templateId;
}

void CSizeAwareDlg::setOrientationBackground(int bitmapId, int orientation) {
  if (validOrientation(orientation))
    backgroundIds_[static_cast<std::size_t>(orientation)] = bitmapId;
}

int CSizeAwareDlg::templateFor(int orientation) const {
  return validOrientation(orientation) ? templateIds_[static_cast<std::size_t>(orientation)] : 0;
}

void CSizeAwareDlg::setTemplates(int portraitTemplate, int landscapeTemplate) {
  setTemplate(portraitTemplate, kPortrait);
  setTemplate(landscapeTemplate, kLandscape);
}

void CSizeAwareDlg::setBackground(int bitmapId, int mode) {
  setOrientationBackground(bitmapId, kPortrait);
  setOrientationBackground(bitmapId, kLandscape);
  setBackgroundMode(mode);
}

int CSizeAwareDlg::currentTemplateId() const {
  const int current = templateFor(orientation_);
  return current != 0 ? current : templateId();
}

bool CSizeAwareDlg::onInitDialog() {
  const bool focusFirst = CFullScreenDlg::onInitDialog();
  applyDialogFont();
  readDotsPerInch();
  return focusFirst;
}

int CSizeAwareDlg::onCreate() {
  const int result = CFullScreenDlg::onCreate();
  readDotsPerInch();
  return result;
}

void CSizeAwareDlg::readDotsPerInch() {
  const int dots = system().dotsPerInch();
  dotsPerInch_ = {dots, dots};
}

void CSizeAwareDlg::applyDialogFont() {
  font_ = system().fonts().open({kDialogFace, dialogFontPoints(system().screen()), false, false});
  // Without the face the controls keep the template's font rather than losing theirs.
  if (!font_) return;
  const CFont* font = dialogFont();
  setFont(font, true);
  sendMessageToDescendants(WM_SETFONT, reinterpret_cast<WParam>(font), 1);
}

void CSizeAwareDlg::onSize(WParam type, int cx, int cy) {
  CFullScreenDlg::onSize(type, cx, cy);
  if (scrollable_) {
    scrollBackToOrigin();
    updateScrollBars();
  }
  previousOrientation_ = orientation_;
  orientation_ = orientationOf(system().screen());
  traceTurn();
  setBackgroundBitmap(backgroundIds_[static_cast<std::size_t>(orientation_)]);
  if (inputPanelShown()) return;
  relayoutFromTemplate(*this, templateIds_[static_cast<std::size_t>(orientation_)]);
  // The bars were worked out for the places the controls had before; they follow the new ones.
  if (scrollable_) updateScrollBars();
}

// A dialog on the screen that turns shows itself anew from the other template.
void CSizeAwareDlg::traceTurn() const {
  if (orientation_ == previousOrientation_ || !validOrientation(previousOrientation_)) return;
  if ((style() & WS_CHILD) != 0 || !isWindowVisible()) return;
  CUiTrace::dialogShown(currentTemplateId());
}

bool CSizeAwareDlg::inputPanelShown() const {
  SipInfo info;
  return SipGetInfo(info) && (info.flags & SIPF_ON) != 0;
}

void CSizeAwareDlg::updateScrollBars() {
  Rect box;
  for (const CWnd* child : children()) {
    const Rect place = screenToClient(child->windowRect());
    if (!place.empty()) box = unite(box, place);
  }
  const Rect client = clientRect();
  const int barWidth = system().systemMetric(SM_CXVSCROLL);
  const int barHeight = system().systemMetric(SM_CYHSCROLL);
  const int width = client.width() + (scrollBarShown(SB_VERT) ? barWidth : 0);
  const int height = client.height() + (scrollBarShown(SB_HORZ) ? barHeight : 0);
  const bool horizontal = width < box.width();
  const bool vertical = height < box.height();
  setScrollInfo(SB_VERT,
                barRange(vertical, height - (horizontal ? barHeight : 0), box.top, box.bottom));
  setScrollInfo(SB_HORZ,
                barRange(horizontal, width - (vertical ? barWidth : 0), box.left, box.right));
  showScrollBar(SB_VERT, vertical);
  showScrollBar(SB_HORZ, horizontal);
}

void CSizeAwareDlg::onHScroll(int code, int position, CWnd*) {
  scroll(SB_HORZ, code, position);
}

void CSizeAwareDlg::onVScroll(int code, int position, CWnd*) {
  scroll(SB_VERT, code, position);
}

void CSizeAwareDlg::scroll(int bar, int code, int trackPosition) {
  const ScrollInfo info = scrollInfo(bar);
  const int line = linePixels(bar == SB_VERT ? dotsPerInch_.cy : dotsPerInch_.cx);
  const int page = static_cast<int>(info.page);
  int wanted = info.position;
  switch (code) {
    case SB_LINEUP:
      wanted -= line;
      break;
    case SB_LINEDOWN:
      wanted += line;
      break;
    case SB_PAGEUP:
      wanted -= page;
      break;
    case SB_PAGEDOWN:
      wanted += page;
      break;
    case SB_THUMBTRACK:
      wanted = trackPosition;
      break;
    case SB_TOP:
      wanted = info.minimum;
      break;
    case SB_BOTTOM:
      wanted = info.maximum;
      break;
    default:
      return;
  }
  setScrollPos(bar, wanted, true);
  const int moved = info.position - scrollPos(bar);
  if (moved != 0) {
    if (bar == SB_VERT)
      scrollContent(0, moved);
    else
      scrollContent(moved, 0);
  }
  invalidate(true);
}

void CSizeAwareDlg::scrollContent(int dx, int dy) {
  scrollWindow(dx, dy);
  scrollOffset_.x += dx;
  scrollOffset_.y += dy;
}

void CSizeAwareDlg::scrollBackToOrigin() {
  if (scrollOffset_.x != 0 || scrollOffset_.y != 0)
    scrollContent(-scrollOffset_.x, -scrollOffset_.y);
  setScrollPos(SB_HORZ, scrollInfo(SB_HORZ).minimum, false);
  setScrollPos(SB_VERT, scrollInfo(SB_VERT).minimum, false);
}

void CSizeAwareDlg::onSettingChange(WParam flags) {
  scrollBackToOrigin();
  CFullScreenDlg::onSettingChange(flags);
  invalidate(true);
}

Rect CSizeAwareDlg::backgroundSourceRect() {
  const Rect source = CFullScreenDlg::backgroundSourceRect();
  if (!scrollable_ || backgroundMode() != kCopyBackground) return source;
  return source.offset(-scrollOffset_.x, -scrollOffset_.y);
}

// The dialogs end through their own handlers; Enter and the shell's OK button do nothing.
void CSizeAwareDlg::onOK() {}

// Cancel (the close button, Escape) keeps the application running in the background.
void CSizeAwareDlg::onCancel() {
  showWindow(SW_MINIMIZE);
}

bool CSizeAwareDlg::customKeyHandler(const Msg&, int, bool& handled) {
  handled = false;
  return false;
}

CWnd* CSizeAwareDlg::customFocusTarget(int) {
  return nullptr;
}

bool CSizeAwareDlg::isCustomId(int controlId) const {
  return std::ranges::find(customIds_, controlId) != customIds_.end();
}

bool CSizeAwareDlg::preTranslateMessage(Msg& message) {
  if (keyNavigation_ && handleNavigationKey(message)) return true;
  return CFullScreenDlg::preTranslateMessage(message);
}

// A hot key is never taken, nor a key while the focus is outside this dialog's own controls.
bool CSizeAwareDlg::handleNavigationKey(const Msg& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) return false;
  CWnd* focused = CWnd::focus();
  if (focused == nullptr || focused->parent() != this) return false;
  const int controlId = focused->dlgCtrlId();
  if (isCustomId(controlId)) {
    bool handled = false;
    const bool consume = customKeyHandler(message, controlId, handled);
    if (handled) return consume;
  }
  if (isBackKeyInEdit(*focused, message)) return true;
  if (classTakesKey(*focused, message)) return false;
  const int key = static_cast<int>(message.wParam);
  if (message.message != WM_KEYDOWN || !isDirectionKey(key)) return false;
  return moveFocus(controlId, key);
}

// In an edit that can change, the Back key deletes (as it comes up, editTakesKey); going down it
// is kept from the dialog, whose cancel would put the application away mid-typing.
bool CSizeAwareDlg::isBackKeyInEdit(CWnd& focused, const Msg& message) {
  if (message.message != WM_KEYDOWN || static_cast<int>(message.wParam) != VK_ESCAPE) return false;
  return isWindowClass(focused.className(), "Edit") && (focused.style() & ES_READONLY) == 0;
}

// True when the control's class keeps the key to itself, so the focus stays.
bool CSizeAwareDlg::classTakesKey(CWnd& focused, const Msg& message) {
  const std::string name = focused.className();
  const int key = static_cast<int>(message.wParam);
  if (isWindowClass(name, "Edit")) return editTakesKey(focused, message);
  // Enter goes to the button, which presses and clicks itself on it.
  if (isWindowClass(name, "Button")) return key == VK_RETURN;
  if (isWindowClass(name, "ComboBox"))
    return message.message == WM_KEYDOWN && focused.sendMessage(CB_GETDROPPEDSTATE) != 0;
  return false;
}

// Left and right move the caret while it can move, except in a read-only edit, which shows no
// caret to move and so lets the keys leave it at once; the phone's Back key (Escape) removes the
// character before the caret, or the selection, when the key comes up. Backspace is left to the
// edit, which removes one character as the key goes down.
bool CSizeAwareDlg::editTakesKey(CWnd& edit, const Msg& message) {
  const int key = static_cast<int>(message.wParam);
  const bool readOnly = (edit.style() & ES_READONLY) != 0;
  int start = 0;
  int end = 0;
  edit.sendMessage(EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
  if (message.message == WM_KEYDOWN) {
    if (readOnly) return false;
    if (key == VK_LEFT) return start > 0;
    if (key == VK_RIGHT) return static_cast<std::size_t>(end) < codePointCount(edit.windowText());
    return false;
  }
  if (key != VK_ESCAPE || readOnly) return false;
  if (start == end && start > 0) edit.sendMessage(EM_SETSEL, static_cast<WParam>(start - 1), end);
  edit.sendMessage(EM_REPLACESEL, 0, reinterpret_cast<LParam>(""));
  edit.sendMessage(EM_SCROLLCARET);
  return true;
}

bool CSizeAwareDlg::moveFocus(int fromId, int key) {
  std::vector<int> visited;
  for (int current = fromId;;) {
    if (std::ranges::find(visited, current) != visited.end()) return false;
    visited.push_back(current);
    const std::optional<int> next = navigation_.neighbour(orientation_, current, key);
    if (!next) return false;
    if (isCustomId(*next)) {
      if (CWnd* target = customFocusTarget(*next)) target->setFocus();
      return true;
    }
    switch (*next) {
      case NAV_PARENT:
        if (CWnd* owner = parent()) owner->setFocus();
        return true;
      case NAV_STOP:
        return false;
      case NAV_SWALLOW:
        return true;
      default:
        break;
    }
    CWnd* control = dlgItem(*next);
    if (control == nullptr) return false;
    if (control->isWindowEnabled() && (control->style() & WS_VISIBLE) != 0) {
      control->setFocus();
      control->invalidate(true);
      return true;
    }
    current = *next;
  }
}

}  // namespace pocketeye
