/*
 * Builds a dialog and its items from a template and runs it modally or as a child window. Both
 * ways go through build, which opens the font, derives the base units, creates the window and its
 * items, and only then sends WM_INITDIALOG. Enter, Escape and WM_CLOSE become the same WM_COMMAND
 * a button click gives, and by default that reaches endDialog. endDialog only records the result;
 * a modal dialog's window is destroyed by doModal after its loop.
 */
#include "controls/dialog.h"

#include <algorithm>

#include "gfx/device_context.h"
#include "windowing/program_messages.h"
#include "windowing/ui_trace.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr std::string_view kAverageWidthSample =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kHorizontalUnitsPerBase = 4;
constexpr int kVerticalUnitsPerBase = 8;

CWindowSystem& system() {
  return CWindowSystem::current();
}

// MulDiv: the product divided and rounded to the nearest, halves away from zero.
int mulDiv(int value, int numerator, int denominator) {
  // The product is taken in 64 bits so that it cannot overflow before the division. For 7 * 6 / 4
  // it is 42, plus 2 is 44, giving 11 for 10.5; -7 gives -11. The denominator must be positive.
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = denominator / 2;
  return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

}  // namespace

// Answers -1 when the template cannot be loaded or the window cannot be built, and IDCANCEL when
// the loop stops unfinished, whatever result_ holds then.
int CDialog::doModal(CWnd* owner) {
  const std::optional<DialogTemplate> dialog = loadDialogTemplate(templateId_);
  if (!dialog) return -1;
  if (!build(*dialog, (dialog->style | WS_POPUP) & ~(WS_CHILD | WS_VISIBLE), {})) return -1;
  // Remembered so that an owner that was already disabled, say by another modal dialog, is not
  // enabled by this one at the end.
  const bool ownerWasEnabled = owner != nullptr && owner->isWindowEnabled();
  if (ownerWasEnabled) owner->enableWindow(false);
  showWindow(SW_SHOW);
  // Told once what the initialisation posted has run, so the dialog is where the user sees it.
  postMessage(UM_TRACE_SHOWN);
  // A window destroyed without endDialog also meets the condition; result_ is then still the 0
  // that build set.
  const bool finished = system().runModalLoop([this] { return ended_ || !handle(); });
  const int result = finished ? result_ : IDCANCEL;
  CUiTrace::dialogEnded(currentTemplateId(), result);
  // The owner is enabled before the dialog is destroyed and before the activation below, so it can
  // take input when it becomes active.
  if (ownerWasEnabled) owner->enableWindow(true);
  destroyWindow();
  if (owner != nullptr && owner->handle())
    system().activate(system().tree().topLevelOf(owner->handle()));
  return result;
}

bool CDialog::createModeless(CWnd& parent) {
  const std::optional<DialogTemplate> dialog = loadDialogTemplate(templateId_);
  if (!dialog || !parent.handle()) return false;
  // The child is always made hidden, whatever the template says; showing it is left to the caller.
  const uint32_t style = (dialog->style & ~(WS_POPUP | WS_VISIBLE | WS_CAPTION)) | WS_CHILD;
  return build(*dialog, style, parent.handle());
}

bool CDialog::build(const DialogTemplate& dialog, uint32_t style, WindowHandle parent) {
  template_ = dialog;
  // Cleared before WM_INITDIALOG is sent, so an endDialog made during initialisation still counts
  // when doModal reaches its loop.
  ended_ = false;
  result_ = 0;
  // The font comes first because mapDialogRect measures in the base units it sets.
  openTemplateFont(dialog);
  const Rect rect = mapDialogRect({0, 0, dialog.cx, dialog.cy});
  if (!system().createWindow(kClassName, dialog.caption, style, rect, parent, 0, this)) {
    return false;
  }
  setFont(font_ ? &*font_ : nullptr, false);
  createItems(dialog);
  // A child dialog made hidden is given the focus by its owner when it is shown.
  const bool hiddenChild = isChildDialog() && (style & WS_VISIBLE) == 0;
  if (sendMessage(WM_INITDIALOG) != 0 && !hiddenChild) focusFirstTabStop();
  // WM_INITDIALOG may have destroyed the window, which counts as a failed build.
  return static_cast<bool>(handle());
}

void CDialog::openTemplateFont(const DialogTemplate& dialog) {
  font_ = system().fonts().open({dialog.fontFace, dialog.fontPoints, false, false});
  // Without the font the base units keep their former values, so the dialog still gets a size.
  if (!font_) return;
  const std::optional<int> width = font_->textWidth(std::string(kAverageWidthSample));
  const int sampleLength = static_cast<int>(kAverageWidthSample.size());
  // As the platform averages: half the width of 26 letters, rounded.
  const int averageWidth = width ? (*width / (sampleLength / 2) + 1) / 2 : baseUnits_.cx;
  baseUnits_ = {std::max(averageWidth, 1), std::max(font_->pixelHeight(), 1)};
}

void CDialog::createItems(const DialogTemplate& dialog) {
  WindowHandle previous;
  for (const DialogItem& item : dialog.items) {
    const Rect rect = mapDialogRect({item.x, item.y, item.x + item.cx, item.y + item.cy});
    const WindowHandle created = system().createWindow(item.className, item.text, item.style, rect,
                                                       handle(), item.id, nullptr);
    // An item that cannot be created is skipped, and previous stays at the last one that was, so
    // the others keep their order.
    if (!created) continue;
    // Items keep the template's order from the top of the Z order, which is the tab order.
    if (previous) system().tree().placeBelow(created, previous);
    previous = created;
    system().send(created, WM_SETFONT, reinterpret_cast<WParam>(font_ ? &*font_ : nullptr), 0);
  }
}

Rect CDialog::mapDialogRect(const Rect& units) const {
  // With base units of 6 by 13, 50 units across become 75 pixels and 14 down become 23 (22.75
  // rounded). Callers pass edges, not sizes, so an item starting at the unit where another ends
  // starts at the same pixel too.
  return {mulDiv(units.left, baseUnits_.cx, kHorizontalUnitsPerBase),
          mulDiv(units.top, baseUnits_.cy, kVerticalUnitsPerBase),
          mulDiv(units.right, baseUnits_.cx, kHorizontalUnitsPerBase),
          mulDiv(units.bottom, baseUnits_.cy, kVerticalUnitsPerBase)};
}

const DialogTemplate* CDialog::dialogTemplate() const {
  return template_ ? &*template_ : nullptr;
}

void CDialog::endDialog(int result) {
  result_ = result;
  ended_ = true;
  // A child dialog has no modal loop to end; it is hidden and its window stays.
  if (isChildDialog()) showWindow(SW_HIDE);
}

bool CDialog::onInitDialog() {
  // True lets build focus the first tab stop. An override that sets the focus itself returns false
  // to keep it.
  return true;
}

void CDialog::onOK() {
  endDialog(IDOK);
}

void CDialog::onCancel() {
  endDialog(IDCANCEL);
}

bool CDialog::onCommand(WParam wParam, LParam) {
  // Other notifications carry an item's id in the same place, so without this test one from an
  // item numbered IDOK would end the dialog.
  if (hiWord(wParam) != BN_CLICKED) return false;
  switch (loWord(wParam)) {
    case IDOK:
      onOK();
      return true;
    case IDCANCEL:
      onCancel();
      return true;
    default:
      return false;
  }
}

intptr_t CDialog::windowProc(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return onInitDialog() ? 1 : 0;
    case WM_CLOSE:
      // Sent as a command rather than calling onCancel, so a class that overrides onCommand sees
      // the closing too.
      sendMessage(WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case UM_TRACE_SHOWN:
      CUiTrace::dialogShown(currentTemplateId());
      return 0;
    default:
      return CWnd::windowProc(message, wParam, lParam);
  }
}

bool CDialog::onEraseBackground(CDeviceContext& dc) {
  dc.fillRect(clientRect(), kWhite);
  return true;
}

bool CDialog::isChildDialog() const {
  return (style() & WS_CHILD) != 0;
}

bool CDialog::preTranslateMessage(Msg& message) {
  // A child dialog leaves the keys to the dialog around it, whose descendant test below also
  // accepts the child's items.
  if (isChildDialog() || message.message != WM_KEYDOWN) return false;
  if (message.window != handle() && !system().tree().isDescendant(message.window, handle())) {
    return false;
  }
  return handleDialogKey(message);
}

// Tab moves among the tab stops, Enter means OK, Escape means cancel, as the platform's dialog
// keys do, unless the focused control wants the key.
bool CDialog::handleDialogKey(const Msg& message) {
  const int key = static_cast<int>(message.wParam);
  // Asked before the switch, because returning true there keeps the key from the focused control.
  if (focusWantsKey(key)) return false;
  switch (key) {
    case VK_TAB:
      moveFocus(system().isKeyDown(VK_SHIFT));
      return true;
    case VK_RETURN:
      sendMessage(WM_COMMAND, makeWParam(IDOK, BN_CLICKED), 0);
      return true;
    case VK_ESCAPE:
      sendMessage(WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED), 0);
      return true;
    default:
      return false;
  }
}

bool CDialog::focusWantsKey(int key) const {
  CWnd* focused = CWnd::focus();
  if (focused == nullptr) return false;
  const std::string name = focused->className();
  // An open list keeps every key, so Escape closes the list and not the dialog; with the list
  // closed, Enter and Escape act on the dialog.
  if (isWindowClass(name, "ComboBox")) return focused->sendMessage(CB_GETDROPPEDSTATE) != 0;
  // A focused button clicks itself on Enter (CButton), the one way Enter reaches a click.
  if (key == VK_RETURN && isWindowClass(name, "Button")) return true;
  const uint32_t style = focused->style();
  return key == VK_RETURN && isWindowClass(name, "Edit") && (style & ES_MULTILINE) != 0 &&
         (style & ES_WANTRETURN) != 0;
}

std::vector<WindowHandle> CDialog::tabStops() const {
  std::vector<WindowHandle> stops;
  const CWindowTree& tree = system().tree();
  // The walk takes in all levels, so items within a child dialog are tab stops too. The const_cast
  // is only for the call's signature; the lambda changes no node.
  const_cast<CWindowTree&>(tree).forEachDescendant(handle(), [&](WindowNode& node) {
    if (node.handle == handle() || (node.style & WS_TABSTOP) == 0) return;
    if (usableInside(node)) stops.push_back(node.handle);
  });
  return stops;
}

// Shown and enabled up to the dialog, which is still hidden while it initialises.
bool CDialog::usableInside(const WindowNode& node) const {
  const CWindowTree& tree = system().tree();
  for (const WindowNode* at = &node; at != nullptr && at->handle != handle();
       at = tree.find(at->parent)) {
    // Parents are tested as well: hiding or disabling a child dialog takes all its items out of
    // the tab order.
    if ((at->style & WS_VISIBLE) == 0 || (at->style & WS_DISABLED) != 0) return false;
  }
  return true;
}

void CDialog::focusFirstTabStop() {
  const std::vector<WindowHandle> stops = tabStops();
  // With no tab stop the dialog itself takes the focus, so its keys still pass the window test in
  // preTranslateMessage.
  system().setFocus(stops.empty() ? handle() : stops.front());
}

void CDialog::moveFocus(bool backwards) {
  const std::vector<WindowHandle> stops = tabStops();
  if (stops.empty()) return;
  const auto at = std::ranges::find(stops, system().focus());
  const auto count = static_cast<std::ptrdiff_t>(stops.size());
  // With three stops, forward from the last is (2 + 1) % 3 = 0 and backward from the first is (0 +
  // 2) % 3 = 2. When the focus is on none of them, -1 leads forward to the first and 0 leads
  // backward to the last. Adding count - 1 instead of subtracting 1 keeps the remainder from going
  // negative.
  std::ptrdiff_t index = at == stops.end() ? (backwards ? 0 : -1) : at - stops.begin();
  index = (index + (backwards ? count - 1 : 1)) % count;
  const WindowHandle next = stops[static_cast<size_t>(index)];
  system().setFocus(next);
  // As on a desktop: an edit reached by Tab has all of its text selected, ready to be typed over.
  const WindowNode* node = system().node(next);
  if (node != nullptr && isWindowClass(node->className, "Edit"))
    system().send(next, EM_SETSEL, 0, -1);
}

void ddxCheck(bool saving, CWnd& dialog, int id, int& value) {
  CWnd* item = dialog.dlgItem(id);
  // A dialog without the item leaves value as it was, in both directions.
  if (item == nullptr) return;
  // Saving copies the control's state into value; otherwise value sets the control.
  if (saving) {
    value = static_cast<int>(item->sendMessage(BM_GETCHECK));
  } else {
    item->sendMessage(BM_SETCHECK, static_cast<WParam>(value));
  }
}

}  // namespace pocketeye
