#pragma once

#include "windowing/window.h"

namespace pocketeye {

// The platform's button: push button, default push button, auto check box and owner-drawn
// button. The stylus presses it (down takes the focus and the capture, leaving the button
// lets go of the press, up inside clicks); Space does the same from the keyboard, Enter is
// the dialog's. A click toggles a check box and tells the parent BN_CLICKED.
class CButton : public CWnd {
 public:
  static constexpr const char* kClassName = "Button";

  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override;

 protected:
  void onAttached() override;

 private:
  uint32_t buttonType() const;
  bool isCheckBox() const;
  bool isOwnerDrawn() const;

  void press();
  void followStylus(Point point);
  void release(bool inside);
  void cancelPress();
  void click();
  void setPushed(bool pushed);
  void setCheck(int check);
  intptr_t state() const;
  void setButtonStyle(WParam style, bool redraw);

  bool eraseOwnerDrawn(CDeviceContext& dc);
  void paint(CDeviceContext& dc);
  void paintPushButton(CDeviceContext& dc);
  void paintCheckBox(CDeviceContext& dc);
  void paintOwnerDrawn(CDeviceContext& dc);

  int check_ = BST_UNCHECKED;
  bool pushed_ = false;    // drawn pressed: a press inside it, or BM_SETSTATE
  bool tracking_ = false;  // a press by the stylus or Space is under way
};

}  // namespace pocketeye
