#pragma once

#include "windowing/window.h"

namespace pocketeye {

// The base of the controls and of the windows they pop up. A control's class behaviour
// (defaultProc) decodes here, once, the messages every control reads into the calls below; a
// control overrides the calls it acts on and takes the messages of its own kind (BM_, CB_, EM_,
// TCM_, ...) in controlMessage. A program's class derived from a control still sees every
// message first through CWnd's handlers, and reaches the control's behaviour through them.
class CControl : public CWnd {
 public:
  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override;

 protected:
  virtual void paint(CDeviceContext& dc);
  // True when the background counts as erased; by default it is filled white.
  virtual bool eraseBackground(CDeviceContext& dc);
  // The stylus, in client coordinates.
  virtual void stylusDown(Point point);
  virtual void stylusMove(Point point);
  virtual void stylusUp(Point point);
  virtual void stylusDoubleTap(Point point);
  virtual void keyDown(int key);
  virtual void keyUp(int key);
  virtual void character(char32_t codePoint);
  virtual void focusGained();
  virtual void focusLost();
  virtual void enablingChanged(bool enabled);
  virtual void sized();
  // Every other message: the control's own and those a plain window answers (text, font, ...).
  virtual intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam);
};

}  // namespace pocketeye
