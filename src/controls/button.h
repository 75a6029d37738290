#pragma once

#include "controls/control.h"

namespace pocketeye {

// The platform's button: push button, default push button, auto check box and owner-drawn
// button. The stylus presses it (down takes the focus and the capture, leaving the button
// lets go of the press, up inside clicks); Space does the same from the keyboard, Enter is
// the dialog's. A click toggles a check box and tells the parent BN_CLICKED.
class CButton : public CControl {
 public:
  static constexpr const char* kClassName = "Button";

 protected:
  void onAttached() override;
  void paint(CDeviceContext& dc) override;
  bool eraseBackground(CDeviceContext& dc) override;
  void stylusDown(Point point) override;
  void stylusMove(Point point) override;
  void stylusUp(Point point) override;
  void stylusDoubleTap(Point point) override;
  void keyDown(int key) override;
  void keyUp(int key) override;
  void focusGained() override;
  void focusLost() override;
  void enablingChanged(bool enabled) override;
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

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

  void paintPushButton(CDeviceContext& dc);
  void paintCheckBox(CDeviceContext& dc);
  void paintOwnerDrawn(CDeviceContext& dc);

  int check_ = BST_UNCHECKED;
  bool pushed_ = false;    // drawn pressed: a press inside it, or BM_SETSTATE
  bool tracking_ = false;  // a press by the stylus or Space is under way
};

}  // namespace pocketeye
