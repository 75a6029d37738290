/*
 * Implements the combo box as a field plus a separate pop-up window, CDropList, for the open list.
 * The box's public calls become CB_ messages, which controlMessage() hands to the handlers, so a
 * direct call and a message take the same path. The items and the selection belong to the box; the
 * list reads them through a reference and keeps just its own view, such as highlight and scroll
 * position. A user's choice goes through choose(), which tells the parent, while a program's goes
 * through select(), which does not. Opening and closing pass through openList() and closeList(),
 * which notify the parent.
 */
#include "controls/combo_box.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/ascii_case.h"
#include "controls/control_support.h"
#include "gfx/device_context.h"
#include "windowing/scroll_bar_painter.h"
#include "windowing/window_class.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr ColorRef kPressedButton = rgb(0xC0, 0xC0, 0xC0);
// Both paddings are unscaled and go through scaledPixels() where they are used.
constexpr int kTextPaddingX = 3;
constexpr int kTextPaddingY = 2;
constexpr int kVkF4 = 0x73;
// The low bits of the style say which kind of box it is.
constexpr uint32_t kKindMask = 0x3;

CWindowSystem& windows() {
  return CWindowSystem::current();
}

}  // namespace

// The open list: a top-level pop-up that holds the stylus while it shows, so that a tap
// anywhere else closes it. The box keeps the focus and steers the highlight with its keys.
class CComboBox::CDropList : public CControl {
 public:
  explicit CDropList(CComboBox& box) : box_(box) {}

  void open(int highlighted);
  void close();
  bool isOpen() const { return open_; }
  int highlighted() const { return hot_; }
  void moveHighlight(int by);

 protected:
  void paint(CDeviceContext& dc) override;
  void stylusDown(Point point) override;
  void stylusMove(Point point) override;
  // The stylus chooses where it leaves the list, so a press on the box's field that slides
  // into the list picks the item it is lifted from.
  void stylusUp(Point point) override;

 private:
  Rect placeOnScreen(int rows) const;
  int visibleRows() const;
  bool needsScrollBar() const;
  Rect itemsRect() const;
  Rect scrollBarRect() const;
  ScrollInfo scrollState() const;
  std::optional<int> itemAt(Point point) const;
  void scrollTo(int first);
  void keepHighlightVisible();

  // The box owns the list, so this reference stays good for the list's whole life.
  CComboBox& box_;
  bool open_ = false;
  // Index of the highlighted item, -1 for none. It becomes the selection only through choose().
  int hot_ = -1;
  // Index of the item in the top row.
  int first_ = 0;
  // Rows the window has room for, worked out by open() and at least 1.
  int rows_ = 1;
  // Set while the thumb of the list's scroll bar is dragged.
  std::optional<Point> thumbGrab_;
  int firstAtGrab_ = 0;
};

void CComboBox::CDropList::open(int highlighted) {
  // The rows wanted are the items, limited by what the drop height leaves under the field, and at
  // least 1. With a drop height of 120, a field of 26 and items of 20 pixels, 94 / 20 leaves room
  // for 4: ten items give 4 rows, no items give 1.
  const int wanted =
      std::clamp(static_cast<int>(box_.items_.size()), 1,
                 std::max(1, (box_.dropHeight_ - box_.fieldHeight()) / box_.itemHeight()));
  const Rect place = placeOnScreen(wanted);
  // The place may have been cut to fit the screen, so the rows are counted again from its real
  // height.
  rows_ = std::max(1, (place.height() - 2 * CWindowTree::kBorder) / box_.itemHeight());
  // The window is made on the first opening and kept, hidden, for later ones. If it cannot be
  // made, open_ stays false and the box counts as closed.
  if (!handle() && !create("ComboLBox", "", WS_POPUP | WS_BORDER, place, nullptr, 0)) return;
  // A window kept from an earlier opening is still at its old place, while the box may have moved
  // or its items changed.
  moveWindow(place);
  hot_ = highlighted;
  first_ = 0;
  keepHighlightVisible();
  open_ = true;
  // Shown without activation, so the focus stays with the box and its keys keep working.
  showWindow(SW_SHOWNA);
  // The capture is what brings taps outside the list to stylusDown(), where they close it.
  setCapture();
}

void CComboBox::CDropList::close() {
  if (!open_) return;
  // Cleared first, so that a call coming back here while the capture or the window changes returns
  // at once.
  open_ = false;
  thumbGrab_.reset();
  // Another window may have taken the capture meanwhile; it must not lose it here.
  if (windows().capture() == handle()) releaseCapture();
  showWindow(SW_HIDE);
}

// Below the box, or above it when only there is room; with room on neither side, on the
// side with more of it, with as many rows as fit.
Rect CComboBox::CDropList::placeOnScreen(int rows) const {
  const Rect field = box_.windowRect();
  const int screenHeight = windows().screen().cy;
  const int border = 2 * CWindowTree::kBorder;
  const int wanted = rows * box_.itemHeight() + border;
  const int below = screenHeight - field.bottom;
  const int above = field.top;
  if (wanted <= below) return {field.left, field.bottom, field.right, field.bottom + wanted};
  if (wanted <= above) return {field.left, field.top - wanted, field.right, field.top};
  const int room = std::max(below, above);
  // Whole rows only, and at least one. With items of 20 pixels, borders of 2 in all and 4 rows, 82
  // pixels are wanted. If 50 are free below and 65 above, (65 - 2) / 20 gives 3 rows, so a list of
  // 62 pixels opens above the field.
  const int fitting = std::max(1, (room - border) / box_.itemHeight()) * box_.itemHeight() + border;
  if (below >= above) return {field.left, field.bottom, field.right, field.bottom + fitting};
  return {field.left, field.top - fitting, field.right, field.top};
}

int CComboBox::CDropList::visibleRows() const {
  return rows_;
}

bool CComboBox::CDropList::needsScrollBar() const {
  return std::ssize(box_.items_) > visibleRows();
}

Rect CComboBox::CDropList::itemsRect() const {
  Rect area = clientRect();
  if (needsScrollBar()) area.right -= windows().systemMetric(SM_CXVSCROLL);
  return area;
}

Rect CComboBox::CDropList::scrollBarRect() const {
  const Rect client = clientRect();
  return {client.right - windows().systemMetric(SM_CXVSCROLL), client.top, client.right,
          client.bottom};
}

ScrollInfo CComboBox::CDropList::scrollState() const {
  ScrollInfo info;
  // The maximum is the last index, not the count. Ten items with 4 rows give a maximum of 9 and a
  // highest position of 9 - 4 + 1 = 6, the same limit scrollTo() keeps.
  info.maximum = static_cast<int>(box_.items_.size()) - 1;
  info.page = static_cast<unsigned>(visibleRows());
  info.position = first_;
  return info;
}

std::optional<int> CComboBox::CDropList::itemAt(Point point) const {
  const Rect items = itemsRect();
  if (!items.contains(point.x, point.y)) return std::nullopt;
  // With first_ at 3 and rows of 20 pixels, a point 45 pixels down is in the third row, item 3 + 2
  // = 5.
  const int index = first_ + (point.y - items.top) / box_.itemHeight();
  // The space below the last item belongs to no item.
  if (index >= std::ssize(box_.items_)) return std::nullopt;
  return index;
}

void CComboBox::CDropList::scrollTo(int first) {
  // Stops where the last item reaches the bottom row; when all items fit, the limit is 0.
  const int last = std::max(0, static_cast<int>(box_.items_.size()) - visibleRows());
  const int clamped = std::clamp(first, 0, last);
  if (clamped == first_) return;
  first_ = clamped;
  invalidate();
}

void CComboBox::CDropList::keepHighlightVisible() {
  if (hot_ < 0) return;
  if (hot_ < first_) scrollTo(hot_);
  // Scrolls just far enough to bring the highlight into the bottom row: item 7 with 4 rows makes
  // item 4 the first.
  if (hot_ >= first_ + visibleRows()) scrollTo(hot_ - visibleRows() + 1);
}

void CComboBox::CDropList::moveHighlight(int by) {
  if (box_.items_.empty()) return;
  const int last = static_cast<int>(box_.items_.size()) - 1;
  // Without a highlight the first step goes to item 0, whichever its direction; after that the
  // ends stop it without wrapping round.
  hot_ = hot_ < 0 ? 0 : std::clamp(hot_ + by, 0, last);
  keepHighlightVisible();
  invalidate();
}

void CComboBox::CDropList::stylusDown(Point point) {
  // Such a tap only closes the list. The capture sends it here and not to the window under it, so
  // a tap on the box's own button closes the list without opening it again.
  if (!clientRect().contains(point.x, point.y)) {
    box_.closeList();
    return;
  }
  if (needsScrollBar()) {
    const Rect bar = scrollBarRect();
    // No code means that the tap missed the scroll bar and is meant for the items.
    if (const std::optional<int> code = scrollBarCodeAt(bar, scrollState(), true, point)) {
      const int page = visibleRows();
      if (*code == SB_LINEUP) scrollTo(first_ - 1);
      if (*code == SB_LINEDOWN) scrollTo(first_ + 1);
      if (*code == SB_PAGEUP) scrollTo(first_ - page);
      if (*code == SB_PAGEDOWN) scrollTo(first_ + page);
      if (*code == SB_THUMBTRACK) {
        // The drag is measured from this point and this first row, not from move to move, so
        // rounding does not add up.
        thumbGrab_ = point;
        firstAtGrab_ = first_;
      }
      return;
    }
  }
  // A press on a row highlights it at once, the same way a move does.
  stylusMove(point);
}

void CComboBox::CDropList::stylusMove(Point point) {
  // A drag of the thumb goes on wherever the stylus is, and does not touch the highlight.
  if (thumbGrab_) {
    scrollTo(scrollBarTrackPosition(scrollBarRect(), scrollState(), true, *thumbGrab_, firstAtGrab_,
                                    point));
    return;
  }
  const std::optional<int> index = itemAt(point);
  // Off the items the last highlight stays.
  if (!index || *index == hot_) return;
  hot_ = *index;
  invalidate();
}

void CComboBox::CDropList::stylusUp(Point point) {
  // Lifting the stylus ends a thumb drag and chooses nothing, even above an item.
  if (std::exchange(thumbGrab_, std::nullopt)) return;
  // Lifted off the items, for example on the scroll bar, the list stays open.
  if (const std::optional<int> index = itemAt(point)) box_.choose(*index, true);
}

void CComboBox::CDropList::paint(CDeviceContext& dc) {
  const Rect items = itemsRect();
  dc.fillRect(items, kWhite);
  // The box's font, because itemHeight() measures the rows with it.
  dc.selectFont(controlFont(box_));
  dc.setBkMode(BkMode::kTransparent);
  const int height = box_.itemHeight();
  const int last = std::min(static_cast<int>(box_.items_.size()), first_ + visibleRows());
  for (int index = first_; index < last; ++index) {
    const int top = items.top + (index - first_) * height;
    const Rect row{items.left, top, items.right, top + height};
    const bool highlighted = index == hot_;
    if (highlighted) dc.fillRect(row, kHighlight);
    dc.setTextColor(highlighted ? kHighlightText : kControlText);
    const Rect text{row.left + scaledPixels(kTextPaddingX), row.top, row.right, row.bottom};
    // Without prefix handling an ampersand in an item's text is drawn as it is.
    dc.drawText(box_.items_[static_cast<std::size_t>(index)].text, text,
                kDtLeft | kDtVCenter | kDtSingleLine | kDtNoPrefix);
  }
  if (needsScrollBar()) drawScrollBar(dc, scrollBarRect(), scrollState(), true);
}

CComboBox::CComboBox() : list_(std::make_unique<CDropList>(*this)) {}

CComboBox::~CComboBox() = default;

int CComboBox::addString(std::string_view text) {
  // The message carries a C string, and a string_view need not end in a zero. The copy outlives
  // the call, as sendMessage() returns only when the message is handled.
  const std::string copy(text);
  return static_cast<int>(sendMessage(CB_ADDSTRING, 0, toLParam(copy.c_str())));
}

int CComboBox::insertString(int index, std::string_view text) {
  const std::string copy(text);
  return static_cast<int>(
      sendMessage(CB_INSERTSTRING, static_cast<WParam>(index), toLParam(copy.c_str())));
}

int CComboBox::deleteString(int index) {
  return static_cast<int>(sendMessage(CB_DELETESTRING, static_cast<WParam>(index)));
}

void CComboBox::resetContent() {
  sendMessage(CB_RESETCONTENT);
}

int CComboBox::count() {
  return static_cast<int>(sendMessage(CB_GETCOUNT));
}

std::string CComboBox::lbText(int index) {
  std::string text;
  // The box fills a std::string through this pointer, not a character buffer; for an index outside
  // the list the text stays empty.
  sendMessage(CB_GETLBTEXT, static_cast<WParam>(index), toLParam(&text));
  return text;
}

int CComboBox::setItemData(int index, LParam data) {
  return static_cast<int>(sendMessage(CB_SETITEMDATA, static_cast<WParam>(index), data));
}

LParam CComboBox::itemData(int index) {
  return sendMessage(CB_GETITEMDATA, static_cast<WParam>(index));
}

int CComboBox::setCurSel(int index) {
  return static_cast<int>(sendMessage(CB_SETCURSEL, static_cast<WParam>(index)));
}

int CComboBox::curSel() {
  return static_cast<int>(sendMessage(CB_GETCURSEL));
}

void CComboBox::showDropDown(bool show) {
  sendMessage(CB_SHOWDROPDOWN, show ? 1 : 0);
}

bool CComboBox::droppedState() {
  return sendMessage(CB_GETDROPPEDSTATE) != 0;
}

intptr_t CComboBox::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case CB_ADDSTRING:
      return onAddString(lParam);
    case CB_INSERTSTRING:
      return onInsertString(wParam, lParam);
    case CB_DELETESTRING:
      return onDeleteString(wParam);
    case CB_RESETCONTENT:
      onResetContent();
      return 0;
    case CB_GETCOUNT:
      return static_cast<intptr_t>(items_.size());
    case CB_GETLBTEXT:
      return onGetLbText(wParam, lParam);
    case CB_SETITEMDATA:
      return onSetItemData(wParam, lParam);
    case CB_GETITEMDATA:
      return onGetItemData(wParam);
    case CB_SETCURSEL:
      return onSetCurSel(wParam);
    case CB_GETCURSEL:
      return selected_;
    case CB_SHOWDROPDOWN:
      if (wParam != 0) openList();
      if (wParam == 0) closeList();
      return 1;
    case CB_GETDROPPEDSTATE:
      return list_->isOpen() ? 1 : 0;
    case WM_GETTEXT:
      return onGetText(lParam);
    case WM_SETTEXT:
      return onSetText(lParam);
    case WM_CREATE:
      onCreated();
      return 0;
    case WM_SETFONT:
      onFontChanged(wParam, lParam);
      return 0;
    case WM_COMMAND:
      // Only notifications from the box's own edit control count; lParam holds the sender's handle
      // and the high word of wParam the code.
      if (lParam != 0 && edit() != nullptr &&
          static_cast<uint64_t>(lParam) == edit()->handle().value) {
        onEditCommand(hiWord(wParam));
      }
      return 0;
    case WM_DESTROY:
      onDestroyed();
      return 0;
    default:
      return CControl::controlMessage(message, wParam, lParam);
  }
}

bool CComboBox::preTranslateMessage(Msg& message) {
  CWnd* field = edit();
  // With an edit control in the box the keys go to that control, so the box looks at each key-down
  // first. A key that onKey() uses never reaches the edit control; the others go on to it.
  if (field == nullptr || message.window != field->handle() || message.message != WM_KEYDOWN) {
    return false;
  }
  return onKey(static_cast<int>(message.wParam));
}

// A box bound to an object of a derived class keeps its window (field height, edit control);
// its items, which only messages give, start again empty.
void CComboBox::onAttached() {
  fitFieldHeight();
  placeEdit();
}

bool CComboBox::validIndex(intptr_t index) const {
  return index >= 0 && index < std::ssize(items_);
}

intptr_t CComboBox::onAddString(LParam text) {
  Item item{textFromLParam(text), 0};
  auto at = items_.end();
  if ((style() & CBS_SORT) != 0) {
    // The upper bound puts a text after its equals, ignoring ASCII case: "beta" added to "Alpha"
    // and "Beta" gets index 2.
    at = std::ranges::upper_bound(items_, std::string_view(item.text), LessIgnoringAsciiCase{},
                                  [](const Item& each) { return std::string_view(each.text); });
  }
  // Worked out before the insertion, which makes the iterator invalid.
  const auto position = at - items_.begin();
  items_.insert(at, std::move(item));
  // Keeps the selection on the same item: with item 2 selected, an insertion at 2 makes it 3.
  // Without a selection, -1 is below every position and stays.
  if (position <= selected_) ++selected_;
  invalidate();
  return position;
}

// Where it says, even in a sorted box: the program chose the order.
intptr_t CComboBox::onInsertString(WParam index, LParam text) {
  // The index travels unsigned, so -1, which means the end, shows only after the cast back.
  const auto wanted = static_cast<intptr_t>(index);
  if (wanted < -1 || wanted > std::ssize(items_)) return CB_ERR;
  const auto position = wanted == -1 ? std::ssize(items_) : wanted;
  items_.insert(items_.begin() + position, Item{textFromLParam(text), 0});
  if (position <= selected_) ++selected_;
  invalidate();
  return position;
}

intptr_t CComboBox::onDeleteString(WParam index) {
  const auto which = static_cast<intptr_t>(index);
  if (!validIndex(which)) return CB_ERR;
  items_.erase(items_.begin() + which);
  // Deleting the selected item clears the selection without telling the parent; deleting an
  // earlier one moves the index down with its item.
  if (which == selected_) {
    select(-1);
  } else if (which < selected_) {
    --selected_;
  }
  if (list_->isOpen()) list_->invalidate();
  invalidate();
  return static_cast<intptr_t>(items_.size());
}

void CComboBox::onResetContent() {
  // The list closes while the items it draws still exist. select(-1) after the clearing also
  // empties the field of a drop-down box.
  closeList();
  items_.clear();
  select(-1);
}

intptr_t CComboBox::onGetLbText(WParam index, LParam out) const {
  const auto which = static_cast<intptr_t>(index);
  if (!validIndex(which) || out == 0) return CB_ERR;
  const std::string& text = items_[static_cast<std::size_t>(which)].text;
  *fromLParam<std::string*>(out) = text;
  return static_cast<intptr_t>(text.size());
}

intptr_t CComboBox::onSetItemData(WParam index, LParam data) {
  const auto which = static_cast<intptr_t>(index);
  if (!validIndex(which)) return CB_ERR;
  items_[static_cast<std::size_t>(which)].data = data;
  return 0;
}

intptr_t CComboBox::onGetItemData(WParam index) const {
  const auto which = static_cast<intptr_t>(index);
  // Stored data of -1 looks the same to the caller as CB_ERR for a bad index.
  return validIndex(which) ? items_[static_cast<std::size_t>(which)].data : CB_ERR;
}

// As on the platform, an index outside the list clears the selection and answers CB_ERR.
intptr_t CComboBox::onSetCurSel(WParam index) {
  const auto which = static_cast<intptr_t>(index);
  if (!validIndex(which)) {
    select(-1);
    return CB_ERR;
  }
  select(static_cast<int>(which));
  return which;
}

intptr_t CComboBox::onGetText(LParam out) {
  if (CWnd* field = edit()) return field->sendMessage(WM_GETTEXT, 0, out);
  // A drop-down list has no text of its own: it answers with the selected item's, or an empty one
  // without a selection.
  if ((style() & kKindMask) == CBS_DROPDOWNLIST) {
    const std::string text =
        validIndex(selected_) ? items_[static_cast<std::size_t>(selected_)].text : "";
    *fromLParam<std::string*>(out) = text;
    return static_cast<intptr_t>(text.size());
  }
  return CControl::controlMessage(WM_GETTEXT, 0, out);
}

intptr_t CComboBox::onSetText(LParam text) {
  if (CWnd* field = edit()) return field->sendMessage(WM_SETTEXT, 0, text);
  return CControl::controlMessage(WM_SETTEXT, 0, text);
}

void CComboBox::onCreated() {
  if ((style() & kKindMask) == CBS_DROPDOWN) createEdit();
}

void CComboBox::onDestroyed() {
  closeList();
  // The list is a top-level window and not a child of the box, so it does not go away with it.
  list_->destroyWindow();
}

void CComboBox::sized() {
  fitFieldHeight();
  placeEdit();
  invalidate();
}

// A new font changes the field's height but not how far the list may drop.
void CComboBox::onFontChanged(WParam font, LParam redraw) {
  CControl::controlMessage(WM_SETFONT, font, redraw);
  // fitFieldHeight() takes the present window height for the drop height, which is right only for
  // a height the program gave. Here it would be the old field's, say 26 in place of 120, so the
  // old value is put back. A zero is not, so a first fit made here keeps what it found.
  const int dropHeight = dropHeight_;
  fitFieldHeight();
  if (dropHeight != 0) dropHeight_ = dropHeight;
}

void CComboBox::stylusDown(Point point) {
  if (!isWindowEnabled()) return;
  if (!ownsFocus()) setFocus();
  // Beside an edit control only the button opens the list; without one the whole box does.
  if (hasEdit() && !buttonRect().contains(point.x, point.y)) return;
  openList();
}

// Up and Down choose the previous or next item of a closed box and move the highlight of an
// open one, where Enter chooses and Escape closes; F4 opens and closes.
bool CComboBox::onKey(int key) {
  const bool open = list_->isOpen();
  switch (key) {
    case VK_UP:
    case VK_DOWN: {
      const int step = key == VK_UP ? -1 : 1;
      if (open) {
        list_->moveHighlight(step);
      } else if (!items_.empty()) {
        const int last = static_cast<int>(items_.size()) - 1;
        // With the list closed each step selects at once and tells the parent. Without a selection
        // both keys go to item 0; at either end choose() finds the index unchanged and stays
        // silent.
        choose(selected_ < 0 ? 0 : std::clamp(selected_ + step, 0, last), false);
      }
      return true;
    }
    case VK_RETURN:
      // A closed box leaves Enter, and Escape below, to others, such as the dialog around it.
      if (!open) return false;
      if (list_->highlighted() >= 0) {
        choose(list_->highlighted(), true);
      } else {
        closeList();
      }
      return true;
    case VK_ESCAPE:
      if (!open) return false;
      closeList();
      return true;
    case kVkF4:
      if (open) {
        closeList();
      } else {
        openList();
      }
      return true;
    default:
      return false;
  }
}

void CComboBox::focusGained() {
  if (CWnd* field = edit()) {
    // The edit control takes the focus over and reports it with EN_SETFOCUS; onEditCommand() tells
    // the parent then, so it hears of it once.
    field->setFocus();
    return;
  }
  invalidate();
  notifyParent(*this, CBN_SETFOCUS);
}

void CComboBox::focusLost() {
  // Focus that moves into the box's own edit control has not left the box.
  if (ownsFocus()) return;
  closeList();
  invalidate();
  notifyParent(*this, CBN_KILLFOCUS);
}

void CComboBox::enablingChanged(bool enabled) {
  if (!enabled) closeList();
  if (CWnd* field = edit()) field->enableWindow(enabled);
}

void CComboBox::onEditCommand(uint16_t code) {
  if (code == EN_SETFOCUS) notifyParent(*this, CBN_SETFOCUS);
  if (code == EN_KILLFOCUS && !ownsFocus()) {
    closeList();
    notifyParent(*this, CBN_KILLFOCUS);
  }
}

bool CComboBox::hasEdit() const {
  return edit() != nullptr;
}

CWnd* CComboBox::edit() const {
  // Null as well for a drop-down box whose edit control is not there, so callers have to check.
  if ((style() & kKindMask) != CBS_DROPDOWN) return nullptr;
  return dlgItem(kEditId);
}

// The field of a CBS_DROPDOWN box is the platform's edit control, when it has one.
void CComboBox::createEdit() {
  if (findWindowClass("Edit").name.empty() || edit() != nullptr) return;
  windows().createWindow("Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, {}, handle(), kEditId,
                         nullptr);
  placeEdit();
}

void CComboBox::placeEdit() {
  CWnd* field = edit();
  if (field == nullptr) return;
  const Rect client = clientRect();
  const Rect button = buttonRect();
  // Leaves free the one-pixel frame that paint() draws round the box, and the button.
  field->moveWindow({client.left + 1, client.top + 1, button.left, client.bottom - 1});
}

void CComboBox::fitFieldHeight() {
  WindowNode* node = windows().node(handle());
  if (node == nullptr) return;
  const int height = fieldHeight();
  // This also ends the recursion: the move below can come back here through sized(), and then
  // finds the height right.
  if (node->rect.height() == height) return;
  // The height a program gives a combo box covers field and open list together. A box made 120
  // high with a field of 26 keeps 120 here for open() and shrinks its window to 26.
  dropHeight_ = node->rect.height();
  moveWindow({node->rect.left, node->rect.top, node->rect.right, node->rect.top + height});
}

// A drop-down box's field takes the chosen item's text; a drop-down list shows the item itself.
void CComboBox::select(int index) {
  selected_ = index;
  if ((style() & kKindMask) == CBS_DROPDOWN) {
    const std::string text = validIndex(index) ? items_[static_cast<std::size_t>(index)].text : "";
    onSetText(toLParam(text.c_str()));
  }
  invalidate();
}

void CComboBox::choose(int index, bool closeOpenList) {
  // Closing comes first, so choosing the item already selected still closes the list, and the
  // parent hears CBN_CLOSEUP before CBN_SELCHANGE. The index is checked afterwards, as the
  // parent's handler may have changed the items.
  if (closeOpenList) closeList();
  if (!validIndex(index) || index == selected_) return;
  select(index);
  notifyParent(*this, CBN_SELCHANGE);
}

void CComboBox::openList() {
  if (list_->isOpen() || !isWindowEnabled()) return;
  // Sent before the list opens, so a parent can fill in the items in its handler; open() then
  // counts them and reads the selection anew.
  notifyParent(*this, CBN_DROPDOWN);
  list_->open(selected_);
  invalidate();
}

void CComboBox::closeList() {
  // Guards against a second CBN_CLOSEUP: giving the activation back below can move the focus and
  // lead here again.
  if (!list_->isOpen()) return;
  list_->close();
  // The list took the activation with the stylus; the box's own window gets it back.
  if (const WindowNode* node = windows().node(handle())) {
    windows().activate(windows().tree().topLevelOf(node->handle));
  }
  invalidate();
  notifyParent(*this, CBN_CLOSEUP);
}

bool CComboBox::ownsFocus() const {
  const WindowHandle focused = windows().focus();
  if (focused == handle()) return true;
  const CWnd* field = edit();
  return field != nullptr && focused == field->handle();
}

int CComboBox::itemHeight() const {
  return lineHeight(controlFont(*this)) + 2 * scaledPixels(kTextPaddingY);
}

int CComboBox::fieldHeight() const {
  // The 2 is the frame above and below. A line of 16 pixels with padding 2 gives items of 20 and a
  // field of 20 + 4 + 2 = 26.
  return itemHeight() + 2 * scaledPixels(kTextPaddingY) + 2;
}

Rect CComboBox::buttonRect() const {
  const Rect client = clientRect();
  // The button is square, as wide as the field is high.
  return {client.right - client.height(), client.top, client.right, client.bottom};
}

void CComboBox::paint(CDeviceContext& dc) {
  const Rect client = clientRect();
  const bool enabled = isWindowEnabled();
  dc.selectPen({kControlText, 1});
  dc.selectBrush(kWhite);
  dc.rectangle(client);
  const Rect button = buttonRect();
  dc.selectBrush(list_->isOpen() ? kPressedButton : kControlFace);
  dc.rectangle(button);
  drawArrowGlyph(dc, button, ArrowDirection::kDown, enabled ? kControlText : kDisabledText);
  // The edit control draws the text itself.
  if (hasEdit()) return;
  const Rect field{client.left + 2, client.top + 2, button.left - 1, client.bottom - 2};
  // While the list is open its own row carries the highlight, so the field gives it up.
  const bool highlighted = enabled && !list_->isOpen() && windows().focus() == handle() &&
                           (style() & kKindMask) == CBS_DROPDOWNLIST;
  if (highlighted) dc.fillRect(field, kHighlight);
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(!enabled ? kDisabledText : highlighted ? kHighlightText : kControlText);
  dc.selectFont(controlFont(*this));
  const Rect text{field.left + scaledPixels(kTextPaddingX) - 1, field.top, field.right,
                  field.bottom};
  dc.drawText(windowText(), text, kDtLeft | kDtVCenter | kDtSingleLine | kDtNoPrefix);
}

}  // namespace pocketeye
