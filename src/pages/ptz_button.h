#pragma once

#include "ui/image_button.h"

namespace pocketeye {

// What a PTZ button tells its page: pressed and released, by the button's control id.
class PtzButtonListener {
 public:
  virtual ~PtzButtonListener() = default;
  virtual void ptzPress(int controlId) = 0;
  virtual void ptzRelease(int controlId) = 0;
};

// A pad or zoom key of the live view: the stylus or Enter going down on it is a press, coming
// up a release, told to the page while the button goes on as an image button. Every key-down of
// Enter presses, so a held key repeats its press with the keyboard's repeat (a camera may stop a
// continuous move when the commands stop coming); the stylus presses once. A hold is released
// once, and only a press is ever released. A held button that loses the focus or is disabled is
// released then.
class CPtzButton : public CImageButton {
 public:
  void setListener(PtzButtonListener* listener) { listener_ = listener; }
  bool held() const { return held_; }

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;

 private:
  void press(bool again);
  void release();

  PtzButtonListener* listener_ = nullptr;
  bool held_ = false;
};

}  // namespace pocketeye
