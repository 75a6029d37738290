#include "pages/page_tab_ctrl.h"

#include <utility>

#include "gfx/device_context.h"
#include "pages/tab_page.h"
#include "windowing/ui_trace.h"
#include "windowing/window_system.h"

namespace pocketeye {

CPageTabCtrl::~CPageTabCtrl() {
  destroyWindow();
}

int CPageTabCtrl::addPage(const std::string& text, TabPageRecord record) {
  return static_cast<int>(sendMessage(TAB_ADD_PAGE, toWParam(text.c_str()), toLParam(&record)));
}

bool CPageTabCtrl::removePage(int index, bool destroyPage) {
  return sendMessage(TAB_REMOVE_PAGE, static_cast<WParam>(index), destroyPage ? 1 : 0) != 0;
}

CTabPage* CPageTabCtrl::pageAt(int index) const {
  return isTab(index) ? tabs_[static_cast<std::size_t>(index)].info.page : nullptr;
}

const PageTabInfo* CPageTabCtrl::tabInfo(int index) const {
  return isTab(index) ? &tabs_[static_cast<std::size_t>(index)].info : nullptr;
}

int CPageTabCtrl::tabValue(int index) const {
  return isTab(index) ? tabs_[static_cast<std::size_t>(index)].value : 0;
}

void CPageTabCtrl::setTabRect(int index, const Rect& rect) {
  if (isTab(index)) tab(index).info.rect = rect;
}

void CPageTabCtrl::selectTab(int index) {
  const int selected = curSel();
  if (!isTab(index) || index == selected) return;
  if (CTabPage* leaving = pageAt(selected)) leaving->showWindow(SW_HIDE);
  setCurSel(index);
  placePage(index);
  pageAt(index)->showWindow(SW_SHOW);
  CUiTrace::tab(index);
}

void CPageTabCtrl::focusRememberedWindow() {
  const int selected = curSel();
  if (!isTab(selected)) return;
  if (CWnd* remembered = fromHandle(tab(selected).remembered)) remembered->setFocus();
}

void CPageTabCtrl::captureBackground(const CDeviceContext& surface) {
  backdrop_.capture(*this, surface);
  invalidate(false);
}

// Only keys that reach the tab bar itself: a page's own keys are its business.
bool CPageTabCtrl::preTranslateMessage(Msg& message) {
  if (message.message != WM_KEYDOWN || message.window != handle()) return false;
  return onKey(static_cast<int>(message.wParam));
}

intptr_t CPageTabCtrl::controlMessage(MessageId message, WParam wParam, LParam lParam) {
  switch (message) {
    case TAB_ADD_PAGE:
      return onAddPage(wParam, lParam);
    case TAB_REMOVE_PAGE:
      return onRemovePage(wParam, lParam);
    case WM_DESTROY:
      destroyPages();
      return CTabCtrl::controlMessage(message, wParam, lParam);
    default:
      return CTabCtrl::controlMessage(message, wParam, lParam);
  }
}

void CPageTabCtrl::paint(CDeviceContext& dc) {
  if (paintMode_ == kSkinnedPaint) {
    paintSkinned(dc);
  } else {
    CTabCtrl::paint(dc);
  }
}

// Whatever it receives goes on to the main dialog, which reflects the tab bar's own
// notifications back to it (onReflectedNotify); the parent's answer is the answer.
intptr_t CPageTabCtrl::windowProc(MessageId message, WParam wParam, LParam lParam) {
  const intptr_t own = CTabCtrl::windowProc(message, wParam, lParam);
  if (message != WM_COMMAND && message != WM_NOTIFY) return own;
  CWnd* owner = handle() ? parent() : nullptr;
  return owner != nullptr ? owner->sendMessage(message, wParam, lParam) : own;
}

bool CPageTabCtrl::onReflectedNotify(NotifyHeader& header, LParam& result) {
  if (header.from != handle()) return false;
  if (header.code == TCN_SELCHANGING) {
    result = leaveSelected() ? 0 : 1;
    return true;
  }
  if (header.code == TCN_SELCHANGE) {
    enterSelected();
    result = 0;
    return true;
  }
  return false;
}

intptr_t CPageTabCtrl::onAddPage(WParam text, LParam record) {
  auto* added = fromLParam<TabPageRecord*>(record);
  TabItem item;
  item.text = text != 0 ? fromWParam<const char*>(text) : "";
  const int index = insertItem(tabCount(), item);
  if (index < 0) return -1;
  if (added == nullptr || added->info.page == nullptr || !added->info.page->handle()) {
    deleteItem(index);
    return -1;
  }
  CTabPage& page = *added->info.page;
  CWindowSystem::current().setParent(page.handle(), handle());
  Tab entry;
  entry.value = added->tabValue;
  entry.firstControl = handleOf(page.firstFocusControl(), page);
  entry.lastControl = handleOf(page.lastFocusControl(), page);
  entry.remembered = page.children().empty() ? page.handle() : entry.firstControl;
  if (added->info.ownsPage) ownedPages_.emplace_back(added->info.page);
  entry.info = std::move(added->info);
  tabs_.push_back(std::move(entry));
  if (!clientRect().empty()) placePage(index);
  if (index == 0) page.showWindow(SW_SHOW);
  return index;
}

intptr_t CPageTabCtrl::onRemovePage(WParam index, LParam destroyPage) {
  const auto at = static_cast<int>(static_cast<intptr_t>(index));
  if (!isTab(at)) return 0;
  if (tabCount() > 1 && at == curSel()) selectTab(at + 1 < tabCount() ? at + 1 : tabCount() - 2);
  deleteItem(at);
  CTabPage* page = tab(at).info.page;
  if (destroyPage != 0) {
    page->destroyWindow();
    std::erase_if(ownedPages_, [page](const auto& owned) { return owned.get() == page; });
  }
  tabs_.erase(tabs_.begin() + at);
  invalidate(false);
  return 1;
}

void CPageTabCtrl::stylusDown(Point point) {
  int hit = kNoTab;
  for (int index = 0; index < tabCount() && hit == kNoTab; ++index) {
    if (tab(index).info.rect.contains(point.x, point.y)) hit = index;
  }
  if (hit == kNoTab) return;
  if (hit == curSel()) {
    setFocus();
    return;
  }
  NotifyHeader changing{handle(), dlgCtrlId(), TCN_SELCHANGING};
  if (sendMessage(WM_NOTIFY, static_cast<WParam>(dlgCtrlId()), toLParam(&changing)) != 0) return;
  selectTab(hit);
  NotifyHeader changed{handle(), dlgCtrlId(), TCN_SELCHANGE};
  sendMessage(WM_NOTIFY, static_cast<WParam>(dlgCtrlId()), toLParam(&changed));
  if (CWnd* remembered = isTab(hit) ? fromHandle(tab(hit).remembered) : nullptr) {
    remembered->setFocus();
  }
  invalidate(false);
}

// Switching tabs by keys neither remembers the page's focus nor tells the pages.
bool CPageTabCtrl::onKey(int key) {
  const int selected = curSel();
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const int next = selected + (key == VK_LEFT ? -1 : 1);
      if (isTab(selected) && isTab(next)) {
        selectTab(next);
      } else if (CWnd* owner = parent()) {
        owner->setFocus();
      }
      return true;
    }
    case VK_UP: {
      if (!isTab(selected)) return true;
      CWnd* last = fromHandle(tab(selected).lastControl);
      const bool usable =
          last != nullptr && last->isWindowEnabled() && (last->style() & WS_VISIBLE) != 0;
      CWnd* target = usable ? last : fromHandle(tab(selected).firstControl);
      if (target != nullptr) target->setFocus();
      return true;
    }
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

void CPageTabCtrl::sized() {
  CTabCtrl::sized();
  for (int index = 0; index < tabCount(); ++index) {
    placePage(index);
    CTabPage& page = *tab(index).info.page;
    tab(index).firstControl = handleOf(page.firstFocusControl(), page);
    tab(index).lastControl = handleOf(page.lastFocusControl(), page);
  }
}

void CPageTabCtrl::paintSkinned(CDeviceContext& dc) {
  backdrop_.drawTo(dc);
  const int selected = curSel();
  const auto draw = [&dc](const Tab& each, PageTabInfo::Image state) {
    const std::optional<CSkinImage>& image = each.info.images[state];
    if (image) drawSkinImage(dc, each.info.rect, *image);
  };
  for (int index = 0; index < tabCount(); ++index) {
    if (index != selected) draw(tab(index), PageTabInfo::kNormal);
  }
  if (isTab(selected)) {
    draw(tab(selected), focus() == this ? PageTabInfo::kFocus : PageTabInfo::kPressed);
  }
}

// The windows go with the tab bar's own; owned page objects live until the tab bar object goes,
// as their windows' last messages still reach them.
void CPageTabCtrl::destroyPages() {
  for (auto each = tabs_.rbegin(); each != tabs_.rend(); ++each)
    each->info.page->destroyWindow();
  tabs_.clear();
}

Rect CPageTabCtrl::pageRect(int index) {
  const Rect client = clientRect();
  const int rows = rowCount();
  const int strip = rows * tab(index).info.rect.height();
  if ((style() & TCS_BOTTOM) != 0) return {0, 0, client.width(), client.height() - strip};
  return {0, strip, client.width(), client.height()};
}

void CPageTabCtrl::placePage(int index) {
  if (!isTab(index)) return;
  tab(index).info.page->moveWindow(pageRect(index), true);
}

bool CPageTabCtrl::leaveSelected() {
  const int selected = curSel();
  if (!isTab(selected)) return true;
  CTabPage& page = *tab(selected).info.page;
  if (!page.saveDialogData()) return false;
  page.onPageHidden(selected);
  tab(selected).remembered = CWindowSystem::current().focus();
  page.showWindow(SW_HIDE);
  return true;
}

void CPageTabCtrl::enterSelected() {
  const int selected = curSel();
  if (!isTab(selected)) return;
  placePage(selected);
  CTabPage& page = *tab(selected).info.page;
  page.showWindow(SW_SHOW);
  page.onPageShown(selected);
}

WindowHandle CPageTabCtrl::handleOf(CWnd* window, CWnd& fallback) {
  return window != nullptr ? window->handle() : fallback.handle();
}

}  // namespace pocketeye
