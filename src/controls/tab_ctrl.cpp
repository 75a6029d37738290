/*
 * Keeps a list of tabs and the index of the selected one, and draws them as a strip with a line
 * along the page's edge. Public methods send TCM messages to the control itself, and the handlers
 * change the list and ask for a repaint. The layout is never cached: painting, hit-testing and the
 * row and rectangle queries each compute it anew from the items, the font, the style and the
 * client size, so they agree as long as these stay the same. Taps and arrow keys go through a path
 * that asks the parent first, while selection by message does not.
 */
#include "controls/tab_ctrl.h"

#include <algorithm>

#include "controls/control_support.h"
#include "gfx/device_context.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr ColorRef kIdleTabColor = rgb(0xD6, 0xD6, 0xD6);
// Around the text of a tab, in pixels at 96 dots per inch.
constexpr int kTextPaddingX = 8;
constexpr int kTextPaddingY = 3;
// Also at 96 dots per inch; tabWidths scales it before comparing.
constexpr int kMinTabWidth = 24;

Rect deflate(const Rect& rect, int by) {
  return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

}  // namespace

int CTabCtrl::insertItem(int index, const TabItem& item) {
  return static_cast<int>(sendMessage(TCM_INSERTITEM, static_cast<WParam>(index), toLParam(&item)));
}

int CTabCtrl::itemCount() {
  return static_cast<int>(sendMessage(TCM_GETITEMCOUNT));
}

bool CTabCtrl::deleteItem(int index) {
  return sendMessage(TCM_DELETEITEM, static_cast<WParam>(index)) != 0;
}

bool CTabCtrl::deleteAllItems() {
  return sendMessage(TCM_DELETEALLITEMS) != 0;
}

int CTabCtrl::curSel() {
  return static_cast<int>(sendMessage(TCM_GETCURSEL));
}

int CTabCtrl::setCurSel(int index) {
  return static_cast<int>(sendMessage(TCM_SETCURSEL, static_cast<WParam>(index)));
}

int CTabCtrl::rowCount() {
  return static_cast<int>(sendMessage(TCM_GETROWCOUNT));
}

std::optional<Rect> CTabCtrl::itemRect(int index) {
  Rect rect;
  if (sendMessage(TCM_GETITEMRECT, static_cast<WParam>(index), toLParam(&rect)) == 0) {
    return std::nullopt;
  }
  return rect;
}

intptr_t CTabCtrl::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case TCM_INSERTITEM:
      return onInsertItem(wParam, lParam);
    case TCM_GETITEMCOUNT:
      return static_cast<intptr_t>(items_.size());
    case TCM_DELETEITEM:
      return onDeleteItem(wParam);
    case TCM_DELETEALLITEMS:
      items_.clear();
      // With nothing selected, the next tab inserted becomes the selected one.
      selected_ = -1;
      invalidate();
      return 1;
    case TCM_GETCURSEL:
      return selected_;
    case TCM_SETCURSEL:
      return onSetCurSel(wParam);
    case TCM_GETROWCOUNT:
      return placement().rows;
    case TCM_GETITEMRECT:
      return onGetItemRect(wParam, lParam);
    default:
      return CControl::controlMessage(message, wParam, lParam);
  }
}

intptr_t CTabCtrl::onInsertItem(WParam index, LParam item) {
  const auto wanted = static_cast<intptr_t>(index);
  if (item == 0 || wanted < 0) return -1;
  // An index past the end appends: with three tabs, 10 becomes 3, and that is the position
  // returned. A negative index was refused above.
  const auto at = static_cast<std::size_t>(std::min<intptr_t>(wanted, std::ssize(items_)));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at),
                *fromLParam<const TabItem*>(item));
  const int position = static_cast<int>(at);
  // The first tab is selected at once; a tab put before the selected one keeps that selected.
  if (selected_ < 0) {
    selected_ = 0;
  } else if (position <= selected_) {
    ++selected_;
  }
  invalidate();
  return position;
}

intptr_t CTabCtrl::onDeleteItem(WParam index) {
  const auto which = static_cast<intptr_t>(index);
  if (which < 0 || which >= std::ssize(items_)) return 0;
  items_.erase(items_.begin() + which);
  const int position = static_cast<int>(which);
  // Deleting the selected tab leaves none selected and does not tell the parent. Deleting one
  // before it shifts the index so the same tab stays selected: with tab 2 selected, deleting tab 0
  // makes it 1.
  if (position == selected_) {
    selected_ = -1;
  } else if (position < selected_) {
    --selected_;
  }
  invalidate();
  return 1;
}

// Gives the previous selection, so -1 means either that the index was out of range or that no tab
// was selected before.
intptr_t CTabCtrl::onSetCurSel(WParam index) {
  const auto wanted = static_cast<intptr_t>(index);
  if (wanted < 0 || wanted >= std::ssize(items_)) return -1;
  const int previous = selected_;
  selected_ = static_cast<int>(wanted);
  if (previous != selected_) invalidate();
  return previous;
}

intptr_t CTabCtrl::onGetItemRect(WParam index, LParam rect) {
  const auto which = static_cast<intptr_t>(index);
  if (rect == 0 || which < 0 || which >= std::ssize(items_)) return 0;
  *fromLParam<Rect*>(rect) = placement().rects[static_cast<std::size_t>(which)];
  return 1;
}

void CTabCtrl::stylusDown(Point point) {
  const Placement placed = placement();
  const auto hit = std::ranges::find_if(
      placed.rects, [point](const Rect& rect) { return rect.contains(point.x, point.y); });
  if (hit == placed.rects.end()) return;
  // Comes before the choice, so a tap on the tab already selected still takes the focus.
  setFocus();
  chooseTab(static_cast<int>(hit - placed.rects.begin()));
}

void CTabCtrl::keyDown(int key) {
  // Without this, the right arrow would turn -1 into 0 and choose the first tab. Stepping past
  // either end is refused in chooseTab, so the arrows do not wrap round.
  if (selected_ < 0) return;
  if (key == VK_LEFT) chooseTab(selected_ - 1);
  if (key == VK_RIGHT) chooseTab(selected_ + 1);
}

void CTabCtrl::chooseTab(int index) {
  if (index < 0 || index >= std::ssize(items_) || index == selected_) return;
  const WindowHandle self = handle();
  // Asked while the old index is still in place, so a parent that queries the selection during
  // this call gets the tab being left.
  if (notifyParent(TCN_SELCHANGING) != 0) return;
  // The parent may have emptied the control, or destroyed it, while it was asked.
  if (handle() != self || index >= std::ssize(items_)) return;
  selected_ = index;
  invalidate();
  // Sent last, once the new index can be queried; no member is touched afterwards, as the parent
  // may destroy the control here too.
  notifyParent(TCN_SELCHANGE);
}

// With no parent the answer is 0, which chooseTab takes as consent. The header lives on the stack,
// so the parent may use it only during the call.
LParam CTabCtrl::notifyParent(int code) {
  CWnd* owner = parent();
  if (owner == nullptr) return 0;
  NotifyHeader header{handle(), dlgCtrlId(), code};
  return owner->sendMessage(WM_NOTIFY, static_cast<WParam>(dlgCtrlId()), toLParam(&header));
}

// The last 2 are the frame's pixel at the top and at the bottom, which do not scale. At 96 dots
// per inch a line height of 13 gives 13 + 6 + 2 = 21.
int CTabCtrl::tabHeight() const {
  return lineHeight(controlFont(*this)) + 2 * scaledPixels(kTextPaddingY) + 2;
}

std::vector<int> CTabCtrl::tabWidths() const {
  // A context of its own, because widths are also needed outside painting, for taps and queries.
  CDeviceContext measuring;
  measuring.selectFont(controlFont(*this));
  std::vector<int> widths;
  for (const TabItem& item : items_) {
    // At 96 dots per inch a text 30 pixels wide gives a tab of 46, while one of 4 gives 20 and is
    // raised to 24.
    widths.push_back(std::max(scaledPixels(kMinTabWidth), measuring.textExtent(item.text).cx +
                                                              2 * scaledPixels(kTextPaddingX)));
  }
  // All tabs take the width of the widest. The maximum of an empty list is undefined, hence the
  // second test.
  if ((style() & TCS_FIXEDWIDTH) != 0 && !widths.empty()) {
    std::ranges::fill(widths, std::ranges::max(widths));
  }
  return widths;
}

// Tabs flow left to right; with TCS_MULTILINE a tab that does not fit starts a new row, and
// without TCS_RAGGEDRIGHT the rows of a multi-row control stretch to the full width.
CTabCtrl::Placement CTabCtrl::placement() const {
  Placement placed;
  if (items_.empty()) return placed;
  const Rect client = clientRect();
  const uint32_t styles = style();
  const bool multiLine = (styles & TCS_MULTILINE) != 0;
  std::vector<std::vector<int>> rows(1);
  std::vector<int> rowOf;
  int x = 0;
  for (const int width : tabWidths()) {
    // The test on x lets a tab wider than the control stand alone in its row instead of leaving an
    // empty row before it.
    if (multiLine && x > 0 && x + width > client.width()) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(width);
    rowOf.push_back(static_cast<int>(rows.size()) - 1);
    x += width;
  }
  placed.rows = static_cast<int>(rows.size());
  const bool stretch = placed.rows > 1 && (styles & TCS_RAGGEDRIGHT) == 0;
  const int height = tabHeight();
  const bool bottom = (styles & TCS_BOTTOM) != 0;
  std::size_t item = 0;
  for (int row = 0; row < placed.rows; ++row) {
    const std::vector<int>& widths = rows[static_cast<std::size_t>(row)];
    int total = 0;
    for (const int width : widths)
      total += width;
    // Three tabs of 30 in a width of 100 leave 10, which the loop below shares out as 3, 3 and 4.
    // A row that is already too wide gets nothing.
    const int extra = stretch ? std::max(0, client.width() - total) : 0;
    // Along the bottom, the first row lies at the lower edge and later rows stack upwards.
    const int top = bottom ? client.bottom - (row + 1) * height : row * height;
    int left = 0;
    for (std::size_t column = 0; column < widths.size(); ++column, ++item) {
      // The stretch is shared out so that the row ends exactly at the right edge.
      const int share = extra * static_cast<int>(column + 1) / static_cast<int>(widths.size()) -
                        extra * static_cast<int>(column) / static_cast<int>(widths.size());
      const int right = left + widths[column] + share;
      placed.rects.push_back({left, top, right, top + height});
      left = right;
    }
  }
  return placed;
}

void CTabCtrl::paint(CDeviceContext& dc) {
  const Placement placed = placement();
  paintPageFrame(dc, placed);
  dc.selectFont(controlFont(*this));
  for (std::size_t index = 0; index < placed.rects.size(); ++index) {
    if (static_cast<int>(index) != selected_) {
      paintTab(dc, static_cast<int>(index), placed.rects[index]);
    }
  }
  // The selected tab last, as it overlaps the frame of the page it opens into.
  if (selected_ >= 0 && selected_ < std::ssize(placed.rects)) {
    paintTab(dc, selected_, placed.rects[static_cast<std::size_t>(selected_)]);
  }
}

void CTabCtrl::paintPageFrame(CDeviceContext& dc, const Placement& placed) {
  const Rect client = clientRect();
  dc.fillRect(client, kWhite);
  if (placed.rows == 0) return;
  const int strip = placed.rows * tabHeight();
  // The line takes the pixel row next to the strip, on the page's side. With one row of 21 it lies
  // at y 21; along the bottom of a control 200 high it lies at 178, just above tabs starting at
  // 179.
  const int edge = (style() & TCS_BOTTOM) != 0 ? client.bottom - strip - 1 : strip;
  dc.fillRect({client.left, edge, client.right, edge + 1}, kControlText);
}

void CTabCtrl::paintTab(CDeviceContext& dc, int index, const Rect& rect) {
  const bool selected = index == selected_;
  Rect frame = rect;
  // The selected tab reaches over the page's edge line, so it opens into its page.
  if (selected) {
    if ((style() & TCS_BOTTOM) != 0) {
      frame.top -= 1;
    } else {
      frame.bottom += 1;
    }
  }
  dc.selectPen({kControlText, 1});
  dc.selectBrush(selected ? kWhite : kIdleTabColor);
  dc.rectangle(frame);
  if (selected) {
    const bool bottom = (style() & TCS_BOTTOM) != 0;
    // The rectangle has just drawn its border over the edge line. For a tab from 0 to 21 the frame
    // ends at 22, so row 21 is whitened between the two side borders, which stay.
    const int openRow = bottom ? frame.top : frame.bottom - 1;
    dc.fillRect({frame.left + 1, openRow, frame.right - 1, openRow + 1}, kWhite);
  }
  // Uses the tab's own rectangle, not the extended frame, so the content does not shift when the
  // tab is selected.
  paintTabInside(dc, index, deflate(rect, 1), selected);
}

void CTabCtrl::paintTabInside(CDeviceContext& dc, int index, const Rect& rect, bool selected) {
  const bool focused = selected && CWindowSystem::current().focus() == handle();
  const TabItem& item = items_[static_cast<std::size_t>(index)];
  // The parent draws the whole inside, text and focus mark included; the frame and background are
  // already painted. The request and its context pointer hold only for the duration of the call.
  if ((style() & TCS_OWNERDRAWFIXED) != 0) {
    CWnd* owner = parent();
    if (owner == nullptr) return;
    DrawItemStruct request;
    request.controlType = ODT_TAB;
    request.controlId = dlgCtrlId();
    request.itemId = index;
    request.itemAction = ODA_DRAWENTIRE;
    request.itemState = (selected ? ODS_SELECTED : 0U) | (focused ? ODS_FOCUS : 0U);
    request.item = handle();
    request.dc = &dc;
    request.itemRect = rect;
    request.itemData = item.data;
    owner->sendMessage(WM_DRAWITEM, static_cast<WParam>(dlgCtrlId()), toLParam(&request));
    return;
  }
  dc.setBkMode(BkMode::kTransparent);
  // One pixel further in, so a band of the tab's background remains between the highlight and the
  // frame.
  if (focused) dc.fillRect(deflate(rect, 1), kHighlight);
  dc.setTextColor(focused ? kHighlightText : kControlText);
  dc.drawText(item.text, rect, kDtCenter | kDtVCenter | kDtSingleLine | kDtNoPrefix);
}

}  // namespace pocketeye
