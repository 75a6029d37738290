#pragma once

#include "windowing/window.h"

namespace pocketeye {

// A strip of the shell on the screen: a top-level window of its own class that paints all of
// itself. The task bar, the input-panel button and the soft-key bars are strips.
class CShellStrip : public CWnd {
 public:
  ~CShellStrip() override;

 protected:
  bool createStrip(const char* className, const Rect& rect, bool visible);
  bool onEraseBackground(CDeviceContext& dc) override;
};

}  // namespace pocketeye
