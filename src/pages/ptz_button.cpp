#include "pages/ptz_button.h"

namespace pocketeye {

intptr_t CPtzButton::windowProc(MessageId message, WParam wParam, LParam lParam) {
  const bool enter = static_cast<int>(wParam) == VK_RETURN;
  if (message == WM_LBUTTONDOWN || (message == WM_KEYDOWN && enter)) press();
  if (message == WM_LBUTTONUP || (message == WM_KEYUP && enter)) release();
  // A button disabled or left while held hears no more of its stylus or key: the camera would
  // go on moving.
  if (message == WM_KILLFOCUS || (message == WM_ENABLE && wParam == 0)) release();
  return CImageButton::windowProc(message, wParam, lParam);
}

void CPtzButton::press() {
  if (held_) return;
  held_ = true;
  if (listener_ != nullptr) listener_->ptzPress(dlgCtrlId());
}

void CPtzButton::release() {
  if (!held_) return;
  held_ = false;
  if (listener_ != nullptr) listener_->ptzRelease(dlgCtrlId());
}

}  // namespace pocketeye
