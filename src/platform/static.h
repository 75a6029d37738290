#pragma once

#include "platform/window.h"

namespace pocketeye {

// The platform's static text: left, centred or right, broken into lines at spaces, in the
// colours its parent answers to WM_CTLCOLORSTATIC (the null brush leaves the parent showing
// through). With SS_NOTIFY a tap tells the parent STN_CLICKED; without it the tap goes through
// to the parent, as the platform hit-tests a static as transparent.
class CStatic : public CWnd {
 public:
  static constexpr const char* kClassName = "Static";
  static constexpr uint16_t kNotifyClicked = 0;  // STN_CLICKED
  static constexpr uint32_t kNoPrefix = 0x80;    // SS_NOPREFIX

  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override;

 private:
  bool showsText() const;
  unsigned textFormat() const;
  void paint(CDeviceContext& dc);
  void passToParent(MessageId message, WParam wParam, LParam lParam);

  bool seeThrough_ = false;  // the last paint left the parent showing through
};

}  // namespace pocketeye
