/*
 * Keeps a task bar, an input-panel button and per-window soft-key bars around the program's
 * windows, and refits them when the screen changes. The free functions at the end forward to the
 * current CShell and report failure when there is none. Dialogs that ask to be sized are recorded,
 * so that a new soft-key bar or a new screen can size them again. Entries of ended windows are
 * dropped before the records are walked, because a recorded handle's node is used without a check.
 * After bars or dialogs change, the stacking order is restored.
 */
#include "shell/shell.h"

#include <algorithm>

#include "windowing/window_messages.h"
#include "windowing/window_system.h"

namespace pocketeye {

namespace {

constexpr int kSmallScreenSide = 320;
constexpr int kSmallBarHeight = 26;
constexpr int kLargeBarHeight = 52;
// The input panel's height on a 96 dots-per-inch screen.
constexpr int kSipHeight = 80;

CShell* currentShell = nullptr;

Size turned(Size size) {
  return {size.cy, size.cx};
}

}  // namespace

CShell::CShell(CWindowSystem& system)
    : system_(system), screen_(system.screen()), naturalScreen_(system.screen()) {
  // The latest shell constructed becomes the current one; the destructor clears the pointer only
  // if it still names this object.
  currentShell = this;
  taskBar_.create(taskBarRect());
  sipButton_.create(sipButtonRect(), true);
  makeTopmost(taskBar_);
  makeTopmost(sipButton_);
  keepBarsOnTop();
  system_.setScreenChangeHook([this] { onScreenChange(); });
  system_.setTopLevelDestroyedHook([this](WindowHandle window) { onTopLevelDestroyed(window); });
  // The task bar follows the front window's title as it changes, as the device's does.
  system_.setTitleChangedHook([this](WindowHandle window) {
    if (window == frontWindow_) taskBar_.setTitle(system_.node(window)->text);
  });
}

CShell::~CShell() {
  // The hooks capture this. They go before the members do, because the bars' own windows end with
  // the members and would otherwise call back into a half-destroyed shell.
  system_.setScreenChangeHook(nullptr);
  system_.setTopLevelDestroyedHook(nullptr);
  system_.setTitleChangedHook(nullptr);
  if (currentShell == this) currentShell = nullptr;
}

CShell* CShell::current() {
  return currentShell;
}

int CShell::barHeight(Size screen) {
  // Both sides must exceed 320 for the large bar: 480x640 gives 52, while 240x320 and 320x320 give
  // 26.
  return screen.cx > kSmallScreenSide && screen.cy > kSmallScreenSide ? kLargeBarHeight
                                                                      : kSmallBarHeight;
}

int CShell::barHeight() const {
  return barHeight(screen_);
}

bool CShell::taskBarShown() const {
  return taskBar_.isWindowVisible();
}

bool CShell::sipButtonShown() const {
  return sipButton_.isWindowVisible();
}

Rect CShell::taskBarRect() const {
  return {0, 0, screen_.cx, barHeight()};
}

Rect CShell::sipButtonRect() const {
  const int height = barHeight();
  // Half as wide again as it is high, in whole pixels: a height of 26 gives 39, so on 240x320 the
  // button is {201, 294, 240, 320}.
  return {screen_.cx - height * 3 / 2, screen_.cy - height, screen_.cx, screen_.cy};
}

Rect CShell::menuBarRect() const {
  return {0, screen_.cy - barHeight(), screen_.cx, screen_.cy};
}

bool CShell::exists(WindowHandle window) const {
  return system_.node(window) != nullptr;
}

bool CShell::isTopLevel(WindowHandle window) const {
  const WindowNode* node = system_.node(window);
  // False for a window that no longer exists, as well as for a child.
  return node != nullptr && !node->parent;
}

// A bar that exists but is hidden counts as not shown, so dialogRect() gives its area to the
// dialog.
bool CShell::menuBarShown(WindowHandle dialog) const {
  const auto bar = menuBars_.find(dialog.value);
  return bar != menuBars_.end() && bar->second->isWindowVisible();
}

// The top always leaves the task bar's height free, even while that bar is hidden. On 480x640 a
// dialog above a visible soft-key bar gets {0, 52, 480, 588}; without one, or when it covers the
// bar's area, its bottom is 640.
Rect CShell::dialogRect(const SizedDialog& sized) {
  const bool aboveMenuBar = !sized.overMenuBarArea && menuBarShown(sized.dialog);
  return {0, barHeight(), screen_.cx, screen_.cy - (aboveMenuBar ? barHeight() : 0)};
}

// A soft-key bar ends with its dialog. The bars are taken out of the list before they are
// destroyed, since their own ends come back through the window system's hook.
void CShell::forgetEndedWindows() {
  // Handles are never reused, so a window that is gone stays gone.
  std::vector<std::unique_ptr<CShellMenuBar>> ended;
  for (auto bar = menuBars_.begin(); bar != menuBars_.end();) {
    if (exists(bar->second->owner())) {
      ++bar;
      continue;
    }
    ended.push_back(std::move(bar->second));
    bar = menuBars_.erase(bar);
  }
  std::erase_if(sizedDialogs_, [this](const SizedDialog& sized) { return !exists(sized.dialog); });
  if (frontWindow_ && !exists(frontWindow_)) {
    frontWindow_ = {};
    taskBar_.setTitle("");
  }
}

void CShell::makeTopmost(CWnd& bar) {
  if (WindowNode* node = system_.node(bar.handle())) node->topmost = true;
}

// Among themselves the bars lie as on the device: the task bar over everything, the input-panel
// button over the soft-key bars.
void CShell::keepBarsOnTop() {
  // The order of these calls is the stacking order: each one goes over those before it.
  for (auto& entry : menuBars_)
    entry.second->bringToTop();
  sipButton_.bringToTop();
  taskBar_.bringToTop();
}

void CShell::onTopLevelDestroyed(WindowHandle) {
  forgetEndedWindows();
}

// The window must exist, since its node is read unchecked; the callers test that first.
void CShell::noteFrontWindow(WindowHandle window) {
  frontWindow_ = window;
  taskBar_.setTitle(system_.node(window)->text);
}

bool CShell::initDialog(const ShInitDlgInfo& info) {
  if (!exists(info.dialog)) return false;
  // Without SHIDIM_FLAGS the flags field is not read, and the call succeeds without changing
  // anything.
  if ((info.mask & SHIDIM_FLAGS) == 0) return true;
  forgetEndedWindows();
  // The bar is made before the dialog is sized, so that dialogRect() already finds it and leaves
  // its height free.
  if ((info.flags & SHIDIF_EMPTYMENU) != 0) {
    ShMenuBarInfo bar;
    bar.parent = info.dialog;
    bar.flags = SHCMBF_EMPTYBAR;
    if (!createMenuBar(bar)) return false;
  }
  // A child dialog may get a soft-key bar, but is neither sized nor noted as the front window.
  if (!isTopLevel(info.dialog)) return true;
  // Either of these flags takes the dialog down over the soft-key bar's area; SHIDIF_SIZEDLG alone
  // stops above a visible bar.
  constexpr uint32_t kToBottom = SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR;
  if ((info.flags & (SHIDIF_SIZEDLG | kToBottom)) != 0) {
    // Drops an earlier record of the same dialog, so it has one at most and the latest request
    // counts.
    std::erase_if(sizedDialogs_,
                  [&info](const SizedDialog& sized) { return sized.dialog == info.dialog; });
    const SizedDialog sized{info.dialog, (info.flags & kToBottom) != 0};
    sizedDialogs_.push_back(sized);
    // The dialog's title shows in the task bar, as the device shows it; the window has no frame.
    system_.setStyle(info.dialog, system_.node(info.dialog)->style & ~WS_CAPTION);
    system_.moveWindow(info.dialog, dialogRect(sized), true);
  }
  noteFrontWindow(info.dialog);
  keepBarsOnTop();
  return true;
}

bool CShell::fullScreen(WindowHandle window, uint32_t state) {
  if (!exists(window)) return false;
  const auto both = [state](uint32_t show, uint32_t hide) {
    return (state & show) != 0 && (state & hide) != 0;
  };
  // Asking to show and hide the same item is refused before anything changes, so a failed call
  // leaves the bars as they were.
  if (both(SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR) || both(SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON) ||
      both(SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON))
    return false;
  // A child window's request succeeds without effect. For a top-level window only the bars change
  // here; no sized dialog is moved.
  if (!isTopLevel(window)) return true;
  forgetEndedWindows();
  if ((state & SHFS_SHOWTASKBAR) != 0) taskBar_.showWindow(SW_SHOWNA);
  if ((state & SHFS_HIDETASKBAR) != 0) taskBar_.showWindow(SW_HIDE);
  if ((state & SHFS_SHOWSTARTICON) != 0) taskBar_.setStartIconShown(true);
  if ((state & SHFS_HIDESTARTICON) != 0) taskBar_.setStartIconShown(false);
  if ((state & SHFS_SHOWSIPBUTTON) != 0) sipButton_.showWindow(SW_SHOWNA);
  if ((state & SHFS_HIDESIPBUTTON) != 0) sipButton_.showWindow(SW_HIDE);
  noteFrontWindow(window);
  keepBarsOnTop();
  return true;
}

WindowHandle CShell::findMenuBar(WindowHandle window) {
  forgetEndedWindows();
  const auto bar = menuBars_.find(window.value);
  return bar != menuBars_.end() ? bar->second->handle() : WindowHandle{};
}

bool CShell::createMenuBar(ShMenuBarInfo& info) {
  // Cleared first, so every failing return leaves the caller an empty handle.
  info.menuBar = {};
  if (!exists(info.parent) || (info.flags & SHCMBF_EMPTYBAR) == 0) return false;
  forgetEndedWindows();
  const auto background =
      (info.flags & SHCMBF_COLORBK) != 0 ? std::optional<ColorRef>(info.background) : std::nullopt;
  auto bar = std::make_unique<CShellMenuBar>(info.parent, background);
  if (!bar->create(menuBarRect(), (info.flags & SHCMBF_HIDDEN) == 0)) return false;
  makeTopmost(*bar);
  info.menuBar = bar->handle();
  // A second bar for the same window replaces the first, which this assignment destroys.
  // unique_ptr stores the new pointer before it deletes the old bar, so a hook running during that
  // deletion finds the new bar in the map.
  menuBars_[info.parent.value] = std::move(bar);
  // The button then stays hidden until fullScreen() is given SHFS_SHOWSIPBUTTON; the end of the
  // bar does not bring it back.
  if ((info.flags & SHCMBF_HIDESIPBUTTON) != 0) sipButton_.showWindow(SW_HIDE);
  // A dialog sized before its bar existed is shortened now: on 480x640 its bottom goes from 640 to
  // 588, unless it asked to cover the bar's area or the bar is hidden.
  for (const SizedDialog& sized : sizedDialogs_) {
    if (sized.dialog == info.parent) system_.moveWindow(sized.dialog, dialogRect(sized), true);
  }
  keepBarsOnTop();
  return true;
}

// The panel is reported as off, with the place it would take above the bottom bar's area. On
// 240x320 at 96 dots per inch the visible desktop is {0, 26, 240, 294} with the task bar shown,
// and the panel {0, 214, 240, 294}.
bool CShell::sipInfo(SipInfo& info) const {
  const int height = barHeight();
  const int panelHeight = kSipHeight * system_.dotsPerInch() / 96;
  info.flags = SIPF_OFF;
  info.visibleDesktop = {0, taskBarShown() ? height : 0, screen_.cx, screen_.cy - height};
  info.sipRect = {0, screen_.cy - height - panelHeight, screen_.cx, screen_.cy - height};
  return true;
}

// Told from the screen's shape alone, so a half turn reads as DMDO_0, a three-quarter turn as
// DMDO_90, and a square screen as DMDO_0.
uint32_t CShell::displayOrientation() const {
  return screen_ == naturalScreen_ ? DMDO_0 : DMDO_90;
}

long CShell::changeDisplaySettings(const DisplayMode& mode, uint32_t flags) {
  if ((mode.fields & DM_DISPLAYORIENTATION) == 0) return DISP_CHANGE_BADMODE;
  bool wantTurned = false;
  switch (mode.displayOrientation) {
    case DMDO_0:
    case DMDO_180:
      break;
    case DMDO_90:
    case DMDO_270:
      wantTurned = true;
      break;
    default:
      return DISP_CHANGE_BADPARAM;
  }
  // A test still checks the orientation above, but turns nothing.
  if ((flags & CDS_TEST) != 0) return DISP_CHANGE_SUCCESSFUL;
  // Turns only when the wanted shape differs from the present one: DMDO_270 on a screen already at
  // DMDO_90 changes nothing and succeeds.
  if (wantTurned != (displayOrientation() == DMDO_90)) system_.rotate();
  return DISP_CHANGE_SUCCESSFUL;
}

void CShell::onScreenChange() {
  // Read first, because every rectangle in followScreen() derives from screen_.
  screen_ = system_.screen();
  followScreen();
}

void CShell::followScreen() {
  // A new shape that is not a turn of the old one is a new device: it starts unturned.
  if (screen_ != naturalScreen_ && screen_ != turned(naturalScreen_)) naturalScreen_ = screen_;
  // Must come before the loop over the sized dialogs, which dereferences each one's node.
  forgetEndedWindows();
  taskBar_.moveWindow(taskBarRect());
  sipButton_.moveWindow(sipButtonRect());
  for (auto& entry : menuBars_)
    entry.second->moveWindow(menuBarRect());
  // The window system has kept each full-width window's distances to the screen's edges; a sized
  // dialog's edges go on to the bars' new heights: under the task bar or at the top, above the
  // soft-key bar or at the bottom, as the dialog last put them.
  const int height = barHeight();
  for (const SizedDialog& sized : sizedDialogs_) {
    const WindowNode* node = system_.node(sized.dialog);
    // Going from 480x640 to 240x320, a dialog kept 52 from both edges arrives as top 52, bottom
    // 268, and is moved to top 26, bottom 294. An edge at or beyond the screen's own goes to the
    // screen's edge.
    const int top = node->rect.top <= 0 ? 0 : height;
    const int bottom = node->rect.bottom >= screen_.cy ? screen_.cy : screen_.cy - height;
    system_.moveWindow(sized.dialog, {0, top, screen_.cx, bottom}, true);
  }
  keepBarsOnTop();
}

bool SHInitDialog(const ShInitDlgInfo& info) {
  CShell* shell = CShell::current();
  return shell != nullptr && shell->initDialog(info);
}

bool SHFullScreen(WindowHandle window, uint32_t state) {
  CShell* shell = CShell::current();
  return shell != nullptr && shell->fullScreen(window, state);
}

WindowHandle SHFindMenuBar(WindowHandle window) {
  CShell* shell = CShell::current();
  return shell != nullptr ? shell->findMenuBar(window) : WindowHandle{};
}

bool SHCreateMenuBar(ShMenuBarInfo& info) {
  CShell* shell = CShell::current();
  // Cleared here too, so that the caller gets an empty handle even when there is no shell.
  info.menuBar = {};
  return shell != nullptr && shell->createMenuBar(info);
}

bool SipGetInfo(SipInfo& info) {
  const CShell* shell = CShell::current();
  return shell != nullptr && shell->sipInfo(info);
}

long ChangeDisplaySettingsEx(const DisplayMode& mode, uint32_t flags) {
  CShell* shell = CShell::current();
  return shell != nullptr ? shell->changeDisplaySettings(mode, flags) : DISP_CHANGE_BADMODE;
}

}  // namespace pocketeye
