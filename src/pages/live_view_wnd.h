#pragma once

#include "platform/window.h"

namespace pocketeye {

class CChannelEngine;

// The live view page's video: the engine draws the playing camera into it. Taps on it do
// nothing.
class CLiveViewWnd : public CWnd {
 public:
  static constexpr int kId = 1098;

  explicit CLiveViewWnd(CChannelEngine& engine) : engine_(engine) {}

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  void onLButtonDown(Point point) override;

 private:
  CChannelEngine& engine_;
};

}  // namespace pocketeye
