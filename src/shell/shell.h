#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/local_time.h"
#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"
#include "shell/shell_menu_bar.h"
#include "shell/shell_sip_button.h"
#include "shell/shell_task_bar.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CWindowSystem;

// The Windows Mobile shell's calls and values, as the dialogs use them.

// SHFullScreen states.
inline constexpr uint32_t SHFS_SHOWTASKBAR = 0x0001;
inline constexpr uint32_t SHFS_HIDETASKBAR = 0x0002;
inline constexpr uint32_t SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr uint32_t SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr uint32_t SHFS_SHOWSTARTICON = 0x0010;
inline constexpr uint32_t SHFS_HIDESTARTICON = 0x0020;

// SHInitDialog.
inline constexpr uint32_t SHIDIM_FLAGS = 0x0001;
inline constexpr uint32_t SHIDIF_DONEBUTTON = 0x0001;
inline constexpr uint32_t SHIDIF_SIZEDLG = 0x0002;
inline constexpr uint32_t SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
inline constexpr uint32_t SHIDIF_SIPDOWN = 0x0008;
inline constexpr uint32_t SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
inline constexpr uint32_t SHIDIF_EMPTYMENU = 0x0020;
inline constexpr uint32_t SHIDIF_WANTSCROLLBAR = 0x0040;
inline constexpr uint32_t SHIDIF_CANCELBUTTON = 0x0080;

struct ShInitDlgInfo {
  uint32_t mask = 0;  // SHIDIM_
  WindowHandle dialog;
  uint32_t flags = 0;  // SHIDIF_
};

// SHCreateMenuBar.
inline constexpr uint32_t SHCMBF_EMPTYBAR = 0x0001;
inline constexpr uint32_t SHCMBF_HIDDEN = 0x0002;
inline constexpr uint32_t SHCMBF_HIDESIPBUTTON = 0x0004;
inline constexpr uint32_t SHCMBF_COLORBK = 0x0008;
inline constexpr uint32_t SHCMBF_HMENU = 0x0010;

struct ShMenuBarInfo {
  WindowHandle parent;
  uint32_t flags = 0;  // SHCMBF_
  int toolBarId = 0;
  ColorRef background = 0;  // with SHCMBF_COLORBK
  WindowHandle menuBar;     // out: the bar made
};

// SipGetInfo.
inline constexpr uint32_t SIPF_OFF = 0x0;
inline constexpr uint32_t SIPF_ON = 0x1;
inline constexpr uint32_t SIPF_DOCKED = 0x2;
inline constexpr uint32_t SIPF_LOCKED = 0x4;

struct SipInfo {
  uint32_t flags = 0;   // SIPF_
  Rect visibleDesktop;  // the screen between the task bar and the soft-key bar
  Rect sipRect;         // where the input panel would open
};

// ChangeDisplaySettingsEx with a display orientation.
inline constexpr uint32_t DM_DISPLAYORIENTATION = 0x00800000;
inline constexpr uint32_t DMDO_0 = 0;
inline constexpr uint32_t DMDO_90 = 1;
inline constexpr uint32_t DMDO_180 = 2;
inline constexpr uint32_t DMDO_270 = 4;
inline constexpr uint32_t CDS_TEST = 0x00000002;
inline constexpr uint32_t CDS_RESET = 0x40000000;
inline constexpr long DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr long DISP_CHANGE_BADMODE = -2;
inline constexpr long DISP_CHANGE_BADPARAM = -5;

struct DisplayMode {
  uint32_t fields = 0;  // DM_
  uint32_t displayOrientation = DMDO_0;
};

// The shell on the window system's screen: the task bar at the top, the input-panel button at the
// bottom right, the dialogs' soft-key bars at the bottom, all top-level windows of its own kept
// above the program's. It keeps them in place when the screen turns or changes size, and moves
// the dialogs it sized with them. One exists at a time, made after the window system and ended
// before it, on the user-interface thread.
class CShell {
 public:
  explicit CShell(CWindowSystem& system);
  ~CShell();
  CShell(const CShell&) = delete;
  CShell& operator=(const CShell&) = delete;

  // The one that exists, or nullptr.
  static CShell* current();

  // 26 pixels, or 52 when both sides of the screen exceed 320, for every bar.
  static int barHeight(Size screen);
  int barHeight() const;

  bool initDialog(const ShInitDlgInfo& info);
  bool fullScreen(WindowHandle window, uint32_t state);
  WindowHandle findMenuBar(WindowHandle window);
  bool createMenuBar(ShMenuBarInfo& info);
  bool sipInfo(SipInfo& info) const;
  long changeDisplaySettings(const DisplayMode& mode, uint32_t flags);
  // DMDO_0 while the screen has the shape it started with, DMDO_90 while it is turned.
  uint32_t displayOrientation() const;

  CShellTaskBar& taskBar() { return taskBar_; }
  CShellSipButton& sipButton() { return sipButton_; }
  bool taskBarShown() const;
  bool sipButtonShown() const;
  bool startIconShown() const { return taskBar_.startIconShown(); }
  // Where the task bar's clock reads the time; the local time unless set.
  void setClock(std::function<LocalTime()> clock) { taskBar_.setClock(std::move(clock)); }

 private:
  struct SizedDialog {
    WindowHandle dialog;
    bool overMenuBarArea = false;  // sized to the screen's bottom even with a soft-key bar
  };

  Rect taskBarRect() const;
  Rect sipButtonRect() const;
  Rect menuBarRect() const;
  Rect dialogRect(const SizedDialog& sized);
  void forgetEndedWindows();
  void makeTopmost(CWnd& bar);
  void keepBarsOnTop();
  void onScreenChange();
  void onTopLevelDestroyed(WindowHandle window);
  void followScreen();
  void noteFrontWindow(WindowHandle window);
  bool isTopLevel(WindowHandle window) const;
  bool exists(WindowHandle window) const;
  bool menuBarShown(WindowHandle dialog) const;

  CWindowSystem& system_;
  Size screen_;
  Size naturalScreen_;  // the screen's shape at DMDO_0
  CShellTaskBar taskBar_;
  CShellSipButton sipButton_;
  std::map<uint64_t, std::unique_ptr<CShellMenuBar>> menuBars_;  // by the dialog's handle
  std::vector<SizedDialog> sizedDialogs_;
  WindowHandle frontWindow_;  // whose title the task bar shows
};

// The platform's calls, acting on the current shell; each fails (false, none, or
// DISP_CHANGE_BADMODE) when there is none.
//
// SHInitDialog with SHIDIM_FLAGS: SHIDIF_SIZEDLG puts a top-level dialog below the task bar and
// above its soft-key bar (SHIDIF_SIZEDLGFULLSCREEN, SHIDIF_FULLSCREENNOMENUBAR: down to the
// screen's bottom) and keeps it so when the screen turns; SHIDIF_EMPTYMENU gives it an empty
// soft-key bar. A child dialog is left where its parent puts it. False for an unknown window.
bool SHInitDialog(const ShInitDlgInfo& info);
// Shows or hides the task bar, its start icon and the input-panel button. The shell's bars belong
// to the top-level window in front, so a request from a child window changes nothing. False for
// an unknown window or a state that asks both to show and to hide one thing.
bool SHFullScreen(WindowHandle window, uint32_t state);
// The dialog's soft-key bar; none for a window without one.
WindowHandle SHFindMenuBar(WindowHandle window);
// An empty soft-key bar for the dialog (SHCMBF_EMPTYBAR; SHCMBF_HIDDEN makes it hidden,
// SHCMBF_COLORBK gives it the background colour). There are no soft-key menus, so without
// SHCMBF_EMPTYBAR it fails as for a missing menu-bar resource.
bool SHCreateMenuBar(ShMenuBarInfo& info);
// The input panel is never shown (a physical keyboard): flags hold no SIPF_ON.
bool SipGetInfo(SipInfo& info);
// A display orientation (DM_DISPLAYORIENTATION): DMDO_90 and DMDO_270 give the screen turned
// from its shape at start, DMDO_0 and DMDO_180 that shape; the screen cannot show upside down.
// CDS_TEST only checks the request.
long ChangeDisplaySettingsEx(const DisplayMode& mode, uint32_t flags);

}  // namespace pocketeye
