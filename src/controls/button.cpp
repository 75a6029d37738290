/*
 * Turns stylus, key and message input into presses of a button, and draws the button by its type.
 * A press runs from press() through followStylus() to release() or cancelPress(), and click() is
 * reached from release() alone. tracking_ says that a press is under way, pushed_ how the button
 * is drawn; the two differ while the stylus is held outside. The type is read from the window
 * style each time, so a changed style counts from the next input or paint.
 */
#include "controls/button.h"

#include <algorithm>

#include "controls/control_support.h"
#include "gfx/device_context.h"

namespace pocketeye {
namespace {

// Sizes at 96 dpi, multiplied by controlScale() in paintCheckBox(): at scale 2 the box is 26
// pixels wide and the gap 8.
constexpr int kCheckBoxSideAt96 = 13;
constexpr int kCheckBoxGapAt96 = 4;

bool isClickKey(int key) {
  return key == VK_SPACE || key == VK_RETURN;
}

}  // namespace

// An object bound to another window carries no press or check mark over to it.
void CButton::onAttached() {
  pushed_ = false;
  tracking_ = false;
  check_ = BST_UNCHECKED;
}

uint32_t CButton::buttonType() const {
  return style() & BS_TYPEMASK;
}

bool CButton::isCheckBox() const {
  return buttonType() == BS_CHECKBOX || buttonType() == BS_AUTOCHECKBOX;
}

bool CButton::isOwnerDrawn() const {
  return buttonType() == BS_OWNERDRAW;
}

// An owner-drawn button tells its parent of the double tap instead of pressing again.
void CButton::stylusDoubleTap(Point) {
  if (isOwnerDrawn()) {
    notifyParent(*this, BN_DOUBLECLICKED);
    return;
  }
  // The second of two quick taps arrives here and not in stylusDown(), so without this press it
  // would be lost.
  press();
}

void CButton::stylusDown(Point) {
  press();
}

void CButton::stylusMove(Point point) {
  if (tracking_) followStylus(point);
}

void CButton::stylusUp(Point point) {
  if (tracking_) release(clientRect().contains(point.x, point.y));
}

// Space and Enter press the focused button as the stylus does, and click it as they come up.
void CButton::keyDown(int key) {
  // A held key repeats its key-down; tracking_ keeps the repeats from starting the press again.
  if (isClickKey(key) && !tracking_) press();
}

void CButton::keyUp(int key) {
  // A key has no position, so the drawn state decides: if the stylus has slid out meanwhile, the
  // key-up does not click.
  if (isClickKey(key) && tracking_) release(pushed_);
}

void CButton::focusGained() {
  invalidate(false);
}

void CButton::focusLost() {
  cancelPress();
  invalidate(false);
}

void CButton::enablingChanged(bool enabled) {
  if (!enabled) cancelPress();
}

intptr_t CButton::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case BM_GETCHECK:
      return isCheckBox() ? check_ : BST_UNCHECKED;
    case BM_SETCHECK:
      setCheck(static_cast<int>(wParam));
      return 0;
    case BM_GETSTATE:
      return state();
    case BM_SETSTATE:
      // Changes the drawing only; tracking_ stays as it is, so no click follows from it.
      setPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE:
      setButtonStyle(wParam, lParam != 0);
      return 0;
    case BM_CLICK:
      // As the platform does it: a tap in the corner, so the program's own stylus handlers
      // see it too. A disabled button cannot be clicked.
      if (isWindowEnabled()) {
        // The point (0, 0) lies inside a button that has any area, so the stylus-up that follows
        // counts as a release inside and clicks.
        sendMessage(WM_LBUTTONDOWN, 0, makePointLParam(0, 0));
        sendMessage(WM_LBUTTONUP, 0, makePointLParam(0, 0));
      }
      return 0;
    default:
      return CControl::controlMessage(message, wParam, lParam);
  }
}

void CButton::press() {
  // The focus moves before tracking_ is set, so handlers run by the change do not meet a half-made
  // press.
  if (focus() != this) setFocus();
  // With the capture, moves and the stylus-up still come here when the stylus has left the button.
  setCapture();
  tracking_ = true;
  setPushed(true);
}

void CButton::followStylus(Point point) {
  setPushed(clientRect().contains(point.x, point.y));
}

void CButton::release(bool inside) {
  tracking_ = false;
  releaseCapture();
  setPushed(false);
  // Comes last, with the press fully undone, because the parent's handler may open a dialog or
  // disable this button.
  if (inside) click();
}

// The focus or the enabling went away in the middle of a press: no click.
void CButton::cancelPress() {
  if (!tracking_) return;
  tracking_ = false;
  releaseCapture();
  setPushed(false);
}

void CButton::click() {
  // The mark changes before the parent is told, so a handler that asks for it gets the new state.
  // A plain BS_CHECKBOX is not toggled here; that is left to the parent.
  if (buttonType() == BS_AUTOCHECKBOX)
    setCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  notifyParent(*this, BN_CLICKED);
}

void CButton::setPushed(bool pushed) {
  // followStylus() calls this for each move, so an unchanged state must not cause a repaint.
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  invalidate(false);
}

void CButton::setCheck(int check) {
  // Two states only: a value other than BST_CHECKED, such as the platform's indeterminate 2,
  // counts as unchecked.
  const int value = check == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
  if (!isCheckBox() || check_ == value) return;
  check_ = value;
  invalidate(false);
}

intptr_t CButton::state() const {
  intptr_t flags = isCheckBox() ? check_ : BST_UNCHECKED;
  if (pushed_) flags |= BST_PUSHED;
  if (focus() == this) flags |= BST_FOCUS;
  return flags;
}

// Only the kind of button changes; the window's other styles stay.
void CButton::setButtonStyle(WParam style, bool redraw) {
  const auto kind = static_cast<uint32_t>(style) & BS_TYPEMASK;
  modifyStyle(BS_TYPEMASK, kind);
  if (redraw) invalidate(true);
}

// The platform fills an owner-drawn button's background with the brush its parent gives; the
// other kinds paint all of themselves.
bool CButton::eraseBackground(CDeviceContext& dc) {
  if (isOwnerDrawn()) {
    fillBackground(dc, clientRect(), parentColors(dc, WM_CTLCOLORBTN), kControlFace);
  }
  return true;
}

void CButton::paint(CDeviceContext& dc) {
  if (isOwnerDrawn())
    paintOwnerDrawn(dc);
  else if (isCheckBox())
    paintCheckBox(dc);
  else
    paintPushButton(dc);
}

void CButton::paintPushButton(CDeviceContext& dc) {
  // The parent is asked, but its answer is not used: the fill, text colour and font set below
  // decide.
  parentColors(dc, WM_CTLCOLORBTN);
  const int scale = controlScale();
  const Rect client = clientRect();
  dc.fillRect(client, pushed_ ? kHighlight : kControlFace);
  const bool thick = buttonType() == BS_DEFPUSHBUTTON;
  drawFrame(dc, client, (thick ? 2 : 1) * scale, kControlText);
  // The focus frame lies just inside the outer one: for a default button at scale 2, 2 pixels
  // thick and 4 pixels in. While pushed it is left out, as the face already has its colour.
  if (focus() == this && !pushed_) {
    const int inset = (thick ? 2 : 1) * scale;
    drawFrame(
        dc, {client.left + inset, client.top + inset, client.right - inset, client.bottom - inset},
        scale, kHighlight);
  }
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(!isWindowEnabled() ? kDisabledText : (pushed_ ? kHighlightText : kControlText));
  dc.selectFont(controlFont(*this));
  dc.drawText(windowText(), client, kDtCenter | kDtVCenter | kDtSingleLine);
}

void CButton::paintCheckBox(CDeviceContext& dc) {
  dc.setTextColor(kControlText);
  const Rect client = clientRect();
  fillBackground(dc, client, parentColors(dc, WM_CTLCOLORSTATIC), kControlFace);
  // Setting a colour returns the one before it, which is how the text colour the parent may have
  // chosen is read back. The default set at the top is what comes back if the parent left it
  // alone.
  const ColorRef textColor = dc.setTextColor(kControlText);
  const int scale = controlScale();
  // A low control shrinks the box: at scale 2 in a height of 20, min(26, 20) gives 20 and the box
  // starts at the top.
  const int side = std::min(kCheckBoxSideAt96 * scale, client.height());
  const int top = (client.height() - side) / 2;
  const Rect box{client.left, top, client.left + side, top + side};
  dc.fillRect(box, pushed_ ? kDisabledText : kControlFace);
  drawFrame(dc, box, (focus() == this ? 2 : 1) * scale,
            focus() == this ? kHighlight : kControlText);
  if (check_ == BST_CHECKED) {
    const ColorRef mark = isWindowEnabled() ? kControlText : kDisabledText;
    const Pen previous = dc.selectPen(Pen{mark, 2 * scale});
    // The tick is drawn in fractions of the side: for 20 pixels it runs from (4, 10) through (8,
    // 15) to (16, 5) within the box.
    dc.moveTo({box.left + side / 5, box.top + side / 2});
    dc.lineTo({box.left + side * 2 / 5, box.top + side * 3 / 4});
    dc.lineTo({box.left + side * 4 / 5, box.top + side / 4});
    dc.selectPen(previous);
  }
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(isWindowEnabled() ? textColor : kDisabledText);
  dc.selectFont(controlFont(*this));
  const Rect label{box.right + kCheckBoxGapAt96 * scale, client.top, client.right, client.bottom};
  dc.drawText(windowText(), label, kDtLeft | kDtVCenter | kDtSingleLine);
}

// The parent hears of the colours first, as the platform lets it pick the font, then draws.
void CButton::paintOwnerDrawn(CDeviceContext& dc) {
  CWnd* owner = parent();
  if (owner == nullptr) return;
  parentColors(dc, WM_CTLCOLORBTN);
  DrawItemStruct item;
  item.controlType = ODT_BUTTON;
  item.controlId = dlgCtrlId();
  item.itemAction = ODA_DRAWENTIRE;
  if (pushed_) item.itemState |= ODS_SELECTED;
  if (focus() == this) item.itemState |= ODS_FOCUS;
  if (!isWindowEnabled()) item.itemState |= ODS_DISABLED;
  item.item = handle();
  item.dc = &dc;
  item.itemRect = clientRect();
  // The item lives on this stack frame and points to the dc, so the parent may use both only until
  // the message returns.
  owner->sendMessage(WM_DRAWITEM, static_cast<WParam>(item.controlId), toLParam(&item));
}

}  // namespace pocketeye
