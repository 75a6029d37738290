#include "ui/full_screen_dlg.h"

#include "shell/shell.h"
#include "windowing/program_messages.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr int kSmallScreenSide = 320;
constexpr int kSmallTaskBar = 26;
constexpr int kLargeTaskBar = 52;
constexpr int kEmptyMenuBarId = 128;  // no menu-bar resource of that number exists

}  // namespace

int CFullScreenDlg::taskBarOffset(Size screen) {
  return screen.cx > kSmallScreenSide && screen.cy > kSmallScreenSide ? kLargeTaskBar
                                                                      : kSmallTaskBar;
}

bool CFullScreenDlg::onInitDialog() {
  const bool focusFirst = CBackgroundDlg::onInitDialog();
  postMessage(UM_APPLY_FULLSCREEN);
  SHInitDialog(ShInitDlgInfo{SHIDIM_FLAGS, handle(), kInitDialogFlags});
  return focusFirst;
}

bool CFullScreenDlg::createEmptyMenuBar(MenuBar visibility) {
  ShMenuBarInfo bar;
  bar.parent = handle();
  bar.flags = SHCMBF_EMPTYBAR | (visibility == MenuBar::kHidden ? SHCMBF_HIDDEN : 0);
  bar.toolBarId = kEmptyMenuBarId;
  return SHCreateMenuBar(bar);
}

void CFullScreenDlg::onActivate(WParam state, WindowHandle other) {
  CBackgroundDlg::onActivate(state, other);
  if (loWord(state) != WA_INACTIVE) applyFullScreen();
}

intptr_t CFullScreenDlg::windowProc(MessageId message, WParam wParam, LParam lParam) {
  if (message != UM_APPLY_FULLSCREEN) return CBackgroundDlg::windowProc(message, wParam, lParam);
  applyFullScreen();
  return 0;
}

uint32_t CFullScreenDlg::shellState() const {
  uint32_t state = (fullScreenFlags_ & kHideTaskBar) != 0 ? SHFS_HIDETASKBAR : SHFS_SHOWTASKBAR;
  state |= (fullScreenFlags_ & kHideStartIcon) != 0 ? SHFS_HIDESTARTICON : SHFS_SHOWSTARTICON;
  state |= (fullScreenFlags_ & kHideSipButton) != 0 ? SHFS_HIDESIPBUTTON : SHFS_SHOWSIPBUTTON;
  return state;
}

int CFullScreenDlg::topOffset(WindowHandle menuBar) const {
  if ((fullScreenFlags_ & kHideTaskBar) != 0) return 0;
  if (const CWnd* bar = CWnd::fromHandle(menuBar)) return bar->windowRect().height();
  return taskBarOffset(CWindowSystem::current().screen());
}

// The shell's bars and the screen are a top-level window's business: a page (a child dialog)
// is placed by its owner, so it is left where it is.
void CFullScreenDlg::applyFullScreen() {
  if (!handle() || (style() & WS_CHILD) != 0) return;
  const Rect window = windowRect();
  const WindowHandle menuBar = SHFindMenuBar(handle());
  const int top = topOffset(menuBar);
  SHFullScreen(handle(), shellState());
  int bottom = window.bottom;
  if ((fullScreenFlags_ & kHideMenuBar) != 0) {
    if (CWnd* bar = CWnd::fromHandle(menuBar)) bar->showWindow(SW_HIDE);
    bottom = CWindowSystem::current().screen().cy;
  }
  moveWindow({window.left, top, window.right, bottom}, true);
  invalidate(true);
}

}  // namespace pocketeye
