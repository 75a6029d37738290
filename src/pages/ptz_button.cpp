#include "pages/ptz_button.h"

namespace pocketeye {

intptr_t CPtzButton::windowProc(MessageId message, WParam wParam, LParam lParam) {
  const bool enter = static_cast<int>(wParam) == VK_RETURN;
  if (message == WM_LBUTTONDOWN) press(false);
  if (message == WM_KEYDOWN && enter) press(true);
  if (message == WM_LBUTTONUP || (message == WM_KEYUP && enter)) release();
  // A button disabled or left while held hears no more of its stylus or key: the camera would
  // go on moving.
  if (message == WM_KILLFOCUS || (message == WM_ENABLE && wParam == 0)) release();
  return CImageButton::windowProc(message, wParam, lParam);
}

// again: a press that repeats while held, as the key's repeat does.
void CPtzButton::press(bool again) {
  if (held_ && !again) return;
  held_ = true;
  if (listener_ != nullptr) listener_->ptzPress(dlgCtrlId());
}

void CPtzButton::release() {
  if (!held_) return;
  held_ = false;
  if (listener_ != nullptr) listener_->ptzRelease(dlgCtrlId());
}

}  // namespace pocketeye
