#pragma once

#include "controls/control.h"

namespace pocketeye {

// The platform's static text: left, centred or right, broken into lines at spaces, in the
// colours its parent answers to WM_CTLCOLORSTATIC (the null brush leaves the parent showing
// through). With SS_NOTIFY a tap tells the parent STN_CLICKED; without it the tap falls through
// to the window below, as the platform hit-tests such a static as transparent.
class CStatic : public CControl {
 public:
  static constexpr const char* kClassName = "Static";

  bool transparentToStylusAt(Point point) const override;

 protected:
  void paint(CDeviceContext& dc) override;
  // The paint fills what the parent asks for.
  bool eraseBackground(CDeviceContext&) override { return true; }
  void stylusDown(Point point) override;
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

 private:
  bool showsText() const;
  unsigned textFormat() const;

  bool seeThrough_ = false;  // the last paint left the parent showing through
};

}  // namespace pocketeye
