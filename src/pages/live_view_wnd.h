#pragma once

#include "windowing/window.h"

namespace pocketeye {

// The live view page's video: the engine draws the playing camera into it. Taps on it do
// nothing.
class CLiveViewWnd : public CWnd {
 public:
  static constexpr int kId = 1098;

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  void onLButtonDown(Point point) override;
};

}  // namespace pocketeye
