#include "platform/builtin_window_classes.h"

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/scroll_bar.h"
#include "platform/static.h"
#include "platform/tab_ctrl.h"
#include "platform/window.h"
#include "platform/window_messages.h"

namespace pocketeye {

std::vector<WindowClass> builtinWindowClasses() {
  using Cursor = ScreenBackEnd::Cursor;
  return {
      {CDialog::kClassName, CS_DBLCLKS, Cursor::kArrow, [] { return std::make_unique<CWnd>(); }},
      {CButton::kClassName, CS_DBLCLKS, Cursor::kArrow, [] { return std::make_unique<CButton>(); }},
      {CStatic::kClassName, 0, Cursor::kArrow, [] { return std::make_unique<CStatic>(); }},
      {CEdit::kClassName, CS_DBLCLKS, Cursor::kArrow, [] { return std::make_unique<CEdit>(); }},
      {CTabCtrl::kClassName, 0, Cursor::kArrow, [] { return std::make_unique<CTabCtrl>(); }},
      {CComboBox::kClassName, 0, Cursor::kArrow, [] { return std::make_unique<CComboBox>(); }},
      {CScrollBar::kClassName, 0, Cursor::kArrow, [] { return std::make_unique<CScrollBar>(); }},
  };
}

}  // namespace pocketeye
