/*
 * Registers a window class for the dialog and for each built-in control, and routes the window
 * system's warnings to a message box. Each class carries a factory, so a window made by class name
 * alone gets the matching C++ object.
 */
#include "controls/builtin_controls.h"

#include "controls/button.h"
#include "controls/combo_box.h"
#include "controls/dialog.h"
#include "controls/edit.h"
#include "controls/message_box.h"
#include "controls/scroll_bar.h"
#include "controls/static.h"
#include "controls/tab_ctrl.h"
#include "windowing/window.h"
#include "windowing/window_class.h"
#include "windowing/window_messages.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

// The lambda captures nothing; the control's type is fixed by the template argument.
template <typename Control>
WindowClass controlClass(const char* name, uint32_t classStyle) {
  return {name, classStyle, ScreenBackEnd::Cursor::kArrow,
          [] { return std::make_unique<Control>(); }};
}

}  // namespace

void installBuiltinControls(CWindowSystem& system) {
  // A class already there stays as it is, so a second window system installs nothing twice.
  registerWindowClass(controlClass<CWnd>(CDialog::kClassName, CS_DBLCLKS));
  registerWindowClass(controlClass<CButton>(CButton::kClassName, CS_DBLCLKS));
  // Without CS_DBLCLKS the second of two quick taps arrives as an ordinary press.
  registerWindowClass(controlClass<CStatic>(CStatic::kClassName, 0));
  registerWindowClass(controlClass<CEdit>(CEdit::kClassName, CS_DBLCLKS));
  registerWindowClass(controlClass<CTabCtrl>(CTabCtrl::kClassName, 0));
  registerWindowClass(controlClass<CComboBox>(CComboBox::kClassName, 0));
  registerWindowClass(controlClass<CScrollBar>(CScrollBar::kClassName, 0));
  system.setWarningHook([](const std::string& text, const std::string& caption) {
    MessageBox({}, text, caption, MB_ICONWARNING);
  });
}

}  // namespace pocketeye
