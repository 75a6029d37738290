#include "pages/tab_page.h"

#include <algorithm>

#include "windowing/window_system.h"

namespace pocketeye {
namespace {

bool validOrientation(int orientation) {
  return orientation == CSizeAwareDlg::kPortrait || orientation == CSizeAwareDlg::kLandscape;
}

}  // namespace

void CTabPage::setFirstFocusId(int orientation, int controlId) {
  if (validOrientation(orientation))
    firstFocusIds_[static_cast<std::size_t>(orientation)] = controlId;
}

void CTabPage::setLastFocusId(int orientation, int controlId) {
  if (validOrientation(orientation))
    lastFocusIds_[static_cast<std::size_t>(orientation)] = controlId;
}

void CTabPage::onPageShown(int) {}

void CTabPage::onPageHidden(int) {}

bool CTabPage::saveDialogData() {
  return true;
}

CWnd* CTabPage::firstFocusControl() {
  return focusControl(firstFocusIds_);
}

CWnd* CTabPage::lastFocusControl() {
  return focusControl(lastFocusIds_);
}

CWnd* CTabPage::focusControl(const std::array<int, 2>& ids) {
  if (validOrientation(orientation())) {
    const int id = ids[static_cast<std::size_t>(orientation())];
    if (id != 0) return dlgItem(id);
  }
  const std::vector<CWnd*> items = children();
  return items.empty() ? nullptr : items.front();
}

bool CTabPage::clickButtonForKey(const Msg& message, std::span<const ButtonKey> keys) {
  if (message.message != WM_KEYDOWN || CWindowSystem::current().isKeyDown(VK_CONTROL)) return false;
  const auto key = static_cast<int>(message.wParam);
  const auto found = std::ranges::find(keys, key, &ButtonKey::key);
  if (found == keys.end()) return false;
  CWnd* button = dlgItem(found->controlId);
  if (button != nullptr && button->isWindowEnabled() && (button->style() & WS_VISIBLE) != 0) {
    sendMessage(WM_COMMAND, makeWParam(static_cast<uint16_t>(found->controlId), BN_CLICKED),
                static_cast<LParam>(button->handle().value));
  }
  return true;
}

intptr_t CTabPage::windowProc(MessageId message, WParam wParam, LParam lParam) {
  const intptr_t result = CSizeAwareDlg::windowProc(message, wParam, lParam);
  const bool forward = (message == WM_COMMAND && forwardCommands_) ||
                       (message == WM_NOTIFY && forwardNotifications_);
  if (!forward) return result;
  // The page may have been destroyed by its own handling.
  if (CWnd* owner = handle() ? parent() : nullptr) owner->sendMessage(message, wParam, lParam);
  return result;
}

}  // namespace pocketeye
