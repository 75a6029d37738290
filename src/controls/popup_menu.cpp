/*
 * Keeps menus as lists of items, places one as a popup on the screen and runs it until the user
 * answers. trackPopupMenu creates the window, gives it the focus and the stylus capture, and waits
 * in a modal loop; the handlers end it through finish, where 0 means nothing was chosen.
 * Rectangles and items are matched by index, so the menu must not change while it is shown. The
 * answer is returned and, unless TPM_RETURNCMD is set, also posted to the owner as WM_COMMAND.
 */
#include "controls/popup_menu.h"

#include <algorithm>
#include <utility>

#include "controls/control.h"
#include "controls/control_support.h"
#include "gfx/device_context.h"
#include "windowing/ui_trace.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr ColorRef kSeparator = rgb(0x80, 0x80, 0x80);
// Sizes at 96 dots per inch.
constexpr int kCheckMargin = 14;
constexpr int kRightMargin = 12;
constexpr int kItemPaddingY = 3;
constexpr int kSeparatorHeight = 7;
constexpr int kMinWidth = 60;
// The bits that decide the alignment along one axis; with none of them set the menu starts at the
// point.
constexpr unsigned kHorizontalAlignment = TPM_CENTERALIGN | TPM_RIGHTALIGN;
constexpr unsigned kVerticalAlignment = TPM_VCENTERALIGN | TPM_BOTTOMALIGN;
constexpr unsigned kItemFormat = kDtLeft | kDtVCenter | kDtSingleLine;

// The start of a menu of that length aligned at the point, within the screen's length.
int alignedStart(int at, int length, unsigned alignment, unsigned centre, unsigned end,
                 int screenLength) {
  int start = at;
  if (alignment == centre) start = at - length / 2;
  if (alignment == end) start = at - length;
  // On a screen of 240, a menu of 100 starting at 200 moves back to 140. One longer than the
  // screen starts at 0; the inner max keeps the upper bound from falling below the lower, which
  // std::clamp does not allow.
  return std::clamp(start, 0, std::max(0, screenLength - length));
}

// Three points sized by half the box's shorter side: in a box 14 by 19 at the origin the side is
// 7, and the mark goes from (3, 9) down to (5, 13) and up to (11, 5).
void drawCheckMark(CDeviceContext& dc, const Rect& box, ColorRef color, int width) {
  const int side = std::min(box.width(), box.height()) / 2;
  const int left = box.left + (box.width() - side) / 2;
  const int top = box.top + (box.height() - side) / 2;
  dc.selectPen({color, width});
  dc.moveTo({left, top + side / 2});
  dc.lineTo({left + side / 3, top + side});
  dc.lineTo({left + side + 1, top - 1});
}

// The shown menu: it holds the focus and the stylus until it has an answer.
class CPopupMenuWindow : public CControl {
 public:
  // The menu and the font are borrowed and must outlive the window.
  CPopupMenuWindow(const CMenu& menu, PopupMenuLayout layout, const CFont* font)
      : menu_(menu), layout_(std::move(layout)), font_(font) {}

  bool finished() const { return finished_; }
  int chosen() const { return chosen_; }

 protected:
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override {
    if (message != WM_CLOSE) return CControl::controlMessage(message, wParam, lParam);
    finish(0);
    return 0;
  }

  void stylusDown(Point point) override {
    // With the capture held, taps outside the window arrive here too, and they dismiss the menu.
    if (!clientRect().contains(point.x, point.y)) {
      finish(0);
      return;
    }
    track(point);
  }

  void stylusMove(Point point) override { track(point); }

  void stylusUp(Point point) override {
    // Lifting the stylus off the items leaves the menu open, as does lifting it on a separator or
    // a grayed item, which choose ignores.
    if (const std::optional<int> index = itemAt(point)) choose(*index);
  }

  // The focus going elsewhere cancels the menu. After a choice this has no effect, because finish
  // keeps the first answer.
  void focusLost() override { finish(0); }

 private:
  const CMenu::Item& itemOf(int index) const { return *menu_.item(index); }

  std::optional<int> itemAt(Point point) const {
    for (std::size_t index = 0; index < layout_.items.size(); ++index) {
      if (layout_.items[index].contains(point.x, point.y)) return static_cast<int>(index);
    }
    return std::nullopt;
  }

  void track(Point point) {
    const std::optional<int> index = itemAt(point);
    // Grayed items can be highlighted, though not chosen; separators cannot.
    const int hot = index && !itemOf(*index).separator() ? *index : -1;
    // Stylus moves within one item need no repaint.
    if (hot == hot_) return;
    hot_ = hot;
    invalidate();
  }

  void choose(int index) {
    const CMenu::Item& item = itemOf(index);
    if (item.separator() || item.grayed()) return;
    finish(item.id);
  }

  void finish(int chosen) {
    // The first answer stands: a focus lost while the menu closes must not turn a choice into 0.
    if (finished_) return;
    finished_ = true;
    chosen_ = chosen;
  }

  // Up and Down go round the items, over separators.
  void keyDown(int key) override {
    const int count = menu_.itemCount();
    switch (key) {
      case VK_UP:
      case VK_DOWN: {
        const int step = key == VK_UP ? -1 : 1;
        int next = hot_;
        // At most one round, so that a menu of nothing but separators does not loop forever; the
        // test after the loop then leaves the highlight as it was.
        for (int tries = 0; tries < count; ++tries) {
          // With nothing highlighted, Down starts at the first item and Up at the last. Adding
          // count keeps the remainder from going negative: Up from 0 among 5 items gives 4.
          next = next < 0 ? (step > 0 ? 0 : count - 1) : (next + step + count) % count;
          if (!itemOf(next).separator()) break;
        }
        if (next >= 0 && !itemOf(next).separator()) hot_ = next;
        invalidate();
        break;
      }
      case VK_RETURN:
        if (hot_ >= 0) choose(hot_);
        break;
      case VK_ESCAPE:
        finish(0);
        break;
      default:
        break;
    }
  }

  void paint(CDeviceContext& dc) override {
    const Rect client = clientRect();
    dc.fillRect(client, kWhite);
    dc.selectFont(font_);
    dc.setBkMode(BkMode::kTransparent);
    for (int index = 0; index < menu_.itemCount(); ++index) {
      paintItem(dc, index, layout_.items[static_cast<std::size_t>(index)]);
    }
    dc.selectPen({kControlText, 1});
    dc.selectBrush(std::nullopt);
    dc.rectangle(client);
  }

  void paintItem(CDeviceContext& dc, int index, const Rect& rect) {
    const CMenu::Item& item = itemOf(index);
    if (item.separator()) {
      const int middle = rect.top + rect.height() / 2;
      dc.fillRect({rect.left + scaledPixels(2), middle, rect.right - scaledPixels(2), middle + 1},
                  kSeparator);
      return;
    }
    const bool hot = index == hot_;
    if (hot) dc.fillRect(rect, kHighlight);
    // Gray wins over the highlight, so a disabled item still looks disabled under the stylus.
    const ColorRef color = item.grayed() ? kDisabledText : hot ? kHighlightText : kControlText;
    if (item.checked()) {
      drawCheckMark(dc, {rect.left, rect.top, rect.left + scaledPixels(kCheckMargin), rect.bottom},
                    color, std::max(1, scaledPixels(2)));
    }
    dc.setTextColor(color);
    // The check mark's margin is left free in unchecked items too, which keeps the texts in line.
    const Rect text{rect.left + scaledPixels(kCheckMargin), rect.top, rect.right, rect.bottom};
    dc.drawText(item.text, text, kItemFormat);
  }

  const CMenu& menu_;
  PopupMenuLayout layout_;
  const CFont* font_;
  int hot_ = -1;
  bool finished_ = false;
  int chosen_ = 0;
};

}  // namespace

bool CMenu::Item::separator() const {
  return (flags & MF_SEPARATOR) != 0;
}
bool CMenu::Item::grayed() const {
  // Either flag grays an item and keeps it from being chosen.
  return (flags & (MF_GRAYED | MF_DISABLED)) != 0;
}
bool CMenu::Item::checked() const {
  return (flags & MF_CHECKED) != 0;
}

std::optional<CMenu> CMenu::load(int number) {
  const std::optional<std::vector<MenuPopup>> popups = loadMenu(number);
  if (!popups) return std::nullopt;
  return fromPopups(*popups);
}

// Makes a bar with one item for each popup; the item owns its submenu and has the id 0, while the
// commands are in the submenus.
CMenu CMenu::fromPopups(const std::vector<MenuPopup>& popups) {
  CMenu bar;
  for (const MenuPopup& popup : popups) {
    auto sub = std::make_unique<CMenu>();
    for (const MenuItem& entry : popup.items)
      sub->appendMenu(MF_STRING, entry.id, entry.text);
    bar.items_.push_back(Item{MF_STRING, 0, popup.text, std::move(sub)});
  }
  return bar;
}

void CMenu::appendMenu(unsigned flags, int id, std::string_view text) {
  items_.push_back(Item{flags, id, std::string(text), nullptr});
}

bool CMenu::removeMenu(int position) {
  if (position < 0 || position >= itemCount()) return false;
  items_.erase(items_.begin() + position);
  return true;
}

void CMenu::removeAll() {
  items_.clear();
}

// The pointer goes into the vector, so it holds only until items are added or removed.
const CMenu::Item* CMenu::item(int position) const {
  if (position < 0 || position >= itemCount()) return nullptr;
  return &items_[static_cast<std::size_t>(position)];
}

CMenu* CMenu::subMenu(int position) {
  if (position < 0 || position >= itemCount()) return nullptr;
  return items_[static_cast<std::size_t>(position)].popup.get();
}

CMenu::Item* CMenu::findCommand(int id) {
  // Looks at this menu's own items, not into submenus, and takes the first match. Separators are
  // skipped because their id may equal a command's.
  const auto found = std::ranges::find_if(
      items_, [id](const Item& each) { return !each.separator() && each.id == id; });
  return found == items_.end() ? nullptr : &*found;
}

bool CMenu::checkMenuItem(int id, bool checked) {
  Item* found = findCommand(id);
  if (found == nullptr) return false;
  found->flags = checked ? found->flags | MF_CHECKED : found->flags & ~MF_CHECKED;
  return true;
}

bool CMenu::enableMenuItem(int id, bool enabled) {
  Item* found = findCommand(id);
  if (found == nullptr) return false;
  // Enabling clears both flags, since either alone would keep the item gray; disabling needs only
  // one.
  found->flags = enabled ? found->flags & ~(MF_GRAYED | MF_DISABLED) : found->flags | MF_GRAYED;
  return true;
}

PopupMenuLayout popupMenuLayout(const CMenu& menu, unsigned flags, Point at, Size screen,
                                int dotsPerInch, const CFont* font) {
  const auto scaled = [dotsPerInch](int pixels) {
    return pixels * dotsPerInch / CFontService::kDefaultDotsPerInch;
  };
  CDeviceContext measuring;
  measuring.selectFont(font);
  const int itemHeight = lineHeight(font) + 2 * scaled(kItemPaddingY);
  int width = scaled(kMinWidth);
  PopupMenuLayout layout;
  int top = CWindowTree::kBorder;
  for (int index = 0; index < menu.itemCount(); ++index) {
    const CMenu::Item& item = *menu.item(index);
    const int height = item.separator() ? scaled(kSeparatorHeight) : itemHeight;
    // The right edge stays 0 until all the texts are measured and the width is known; the loop
    // further down fills it in.
    layout.items.push_back({CWindowTree::kBorder, top, 0, top + height});
    top += height;
    const Rect text = measuring.measureText(item.text, {}, kItemFormat);
    // Room for the check mark is counted for all items, checked or not, so checking one does not
    // change the width.
    width = std::max(width, text.width() + scaled(kCheckMargin + kRightMargin));
  }
  width = std::min(width + 2 * CWindowTree::kBorder, screen.cx);
  const int height = std::min(top + CWindowTree::kBorder, screen.cy);
  for (Rect& item : layout.items)
    item.right = width - CWindowTree::kBorder;
  const int left = alignedStart(at.x, width, flags & kHorizontalAlignment, TPM_CENTERALIGN,
                                TPM_RIGHTALIGN, screen.cx);
  const int topEdge = alignedStart(at.y, height, flags & kVerticalAlignment, TPM_VCENTERALIGN,
                                   TPM_BOTTOMALIGN, screen.cy);
  layout.window = {left, topEdge, left + width, topEdge + height};
  return layout;
}

namespace {

void traceMenu(const CMenu& menu) {
  // Spares the copying of the texts when nobody records them.
  if (!CUiTrace::enabled()) return;
  std::vector<std::string> texts;
  for (int position = 0; position < menu.itemCount(); ++position)
    texts.push_back(menu.item(position)->separator() ? std::string() : menu.item(position)->text);
  CUiTrace::menu(texts);
}

}  // namespace

int trackPopupMenu(const CMenu& menu, unsigned flags, int x, int y, WindowHandle owner) {
  if (menu.itemCount() == 0) return 0;
  CWindowSystem& windows = CWindowSystem::current();
  const CFont* font = windows.systemFont();
  PopupMenuLayout layout =
      popupMenuLayout(menu, flags, {x, y}, windows.screen(), windows.dotsPerInch(), font);
  // Copied out before the layout is moved into the window below.
  const Rect place = layout.window;
  const WindowHandle previousFocus = windows.focus();
  const WindowHandle previousActive = windows.activeWindow();

  CPopupMenuWindow window(menu, std::move(layout), font);
  // Nothing has been changed yet, so a failure needs no restoring.
  if (!window.create("#32768", "", WS_POPUP | WS_VISIBLE, place, nullptr, 0)) return 0;
  traceMenu(menu);
  window.setFocus();
  window.setCapture();
  windows.runModalLoop([&window] { return window.finished() || !window.handle(); });
  const int chosen = window.chosen();
  // Something else may have taken the capture meanwhile, and that one must keep it.
  if (windows.capture() == window.handle()) CWnd::releaseCapture();
  window.destroyWindow();
  // Both windows may have been destroyed while the menu was up, so their handles are looked up
  // again. The focus comes after the activation, to end on the window that had it.
  if (windows.node(previousActive) != nullptr) windows.activate(previousActive);
  if (windows.node(previousFocus) != nullptr) windows.setFocus(previousFocus);
  if (chosen != 0 && (flags & TPM_RETURNCMD) == 0 && windows.node(owner) != nullptr) {
    CWnd* target = CWnd::fromHandle(owner);
    if (target != nullptr) {
      // Posted rather than sent, so the command waits in the queue instead of running inside this
      // call.
      target->postMessage(WM_COMMAND, makeWParam(static_cast<uint16_t>(chosen), 0), 0);
    }
  }
  return chosen;
}

}  // namespace pocketeye
