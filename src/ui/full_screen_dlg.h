#pragma once

#include <cstdint>

#include "ui/background_dlg.h"
#include "windowing/window_messages.h"

namespace pocketeye {

// A dialog that takes the screen from the shell: sized by the shell at initialisation, then
// placed below the task bar (or over it) with the bars shown or hidden as fullScreenFlags say,
// again on every activation.
class CFullScreenDlg : public CBackgroundDlg {
 public:
  // SHInitDialog's flags: SHIDIF_SIZEDLG with SHIDIF_CANCELBUTTON.
  static constexpr uint32_t kInitDialogFlags = 0x82;

  // fullScreenFlags bits.
  static constexpr uint32_t kHideTaskBar = 0x1;
  static constexpr uint32_t kHideStartIcon = 0x2;
  static constexpr uint32_t kHideSipButton = 0x4;
  static constexpr uint32_t kHideMenuBar = 0x8;  // and reach down to the screen's bottom

  // The task bar's height below which the window starts: 52 when both sides of the screen
  // exceed 320 pixels, else 26.
  static int taskBarOffset(Size screen);

  explicit CFullScreenDlg(int templateId) : CBackgroundDlg(templateId) {}

  void setFullScreenFlags(uint32_t flags) { fullScreenFlags_ = flags; }
  uint32_t fullScreenFlags() const { return fullScreenFlags_; }

  // Shows or hides the shell's bars by fullScreenFlags and places the window below the task
  // bar (or at the top), down to its own bottom or the screen's.
  void applyFullScreen();

 protected:
  enum class MenuBar { kShown, kHidden };

  // The dialog's soft-key bar, which is empty: there are no soft-key menus. False when the
  // shell made none.
  bool createEmptyMenuBar(MenuBar visibility = MenuBar::kShown);

  bool onInitDialog() override;
  void onActivate(WParam state, WindowHandle other) override;
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;

 private:
  uint32_t shellState() const;
  int topOffset(WindowHandle menuBar) const;

  uint32_t fullScreenFlags_ = 0;
};

}  // namespace pocketeye
