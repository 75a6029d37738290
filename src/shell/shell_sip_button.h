#pragma once

#include "shell/shell_strip.h"

namespace pocketeye {

// The input-panel button at the bottom right of the screen: a keyboard on the bar's blue. The
// panel itself never opens (the device has a keyboard), so the button only shows.
class CShellSipButton : public CShellStrip {
 public:
  static constexpr const char* kClassName = "MS_SIPBUTTON";

  bool create(const Rect& rect, bool visible);

 protected:
  void onPaint(CDeviceContext& dc) override;
};

}  // namespace pocketeye
