#pragma once

#include "windowing/window.h"

namespace pocketeye {

// The platform's static text: left, centred or right, broken into lines at spaces, in the
// colours its parent answers to WM_CTLCOLORSTATIC (the null brush leaves the parent showing
// through). With SS_NOTIFY a tap tells the parent STN_CLICKED; without it the tap falls through
// to the window below, as the platform hit-tests such a static as transparent.
class CStatic : public CWnd {
 public:
  static constexpr const char* kClassName = "Static";

  intptr_t defaultProc(MessageId message, WParam wParam, LParam lParam) override;
  bool transparentToStylusAt(Point point) const override;

 private:
  bool showsText() const;
  unsigned textFormat() const;
  void paint(CDeviceContext& dc);

  bool seeThrough_ = false;  // the last paint left the parent showing through
};

}  // namespace pocketeye
