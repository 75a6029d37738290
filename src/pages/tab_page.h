#pragma once

#include <array>
#include <span>

#include "ui/size_aware_dlg.h"

namespace pocketeye {

// The base of the pages the main dialog shows in its tab bar: it hands every command and
// notification on to its parent after its own handling (so the main dialog hears the pages'
// buttons), names the controls that take the focus when the page is entered and when the user
// comes up from the tab bar, and is told when its tab is shown and left.
class CTabPage : public CSizeAwareDlg {
 public:
  explicit CTabPage(int portraitTemplate) : CSizeAwareDlg(portraitTemplate) {}

  void setForwardCommands(bool forward) { forwardCommands_ = forward; }
  void setForwardNotifications(bool forward) { forwardNotifications_ = forward; }
  // An orientation other than 0 or 1 is ignored; id 0 falls back to the page's first child.
  void setFirstFocusId(int orientation, int controlId);
  void setLastFocusId(int orientation, int controlId);

  // The tab bar tells the page when the user taps its tab or another one.
  virtual void onPageShown(int tabIndex);
  virtual void onPageHidden(int tabIndex);
  // The control of the current orientation's first (last) focus id, or the page's first child
  // while the orientation is not known or no id is set; none for a page without children.
  virtual CWnd* firstFocusControl();
  virtual CWnd* lastFocusControl();
  // Before the page is left: its controls' data saved into the page; false keeps the page.
  virtual bool saveDialogData();

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;

  // A desktop's key for one of the page's buttons.
  struct ButtonKey {
    int key;
    int controlId;
  };
  // A key going down that stands for a button clicks it, as a tap does, when the button can be
  // used; true when the key was one of them (it then goes no further). Keys held with Ctrl are
  // not the page's.
  bool clickButtonForKey(const Msg& message, std::span<const ButtonKey> keys);

 private:
  CWnd* focusControl(const std::array<int, 2>& ids);

  bool forwardCommands_ = true;
  bool forwardNotifications_ = true;
  std::array<int, 2> firstFocusIds_{0, 0};
  std::array<int, 2> lastFocusIds_{0, 0};
};

}  // namespace pocketeye
