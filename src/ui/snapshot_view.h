#pragma once

#include "gfx/dib_section.h"
#include "windowing/window.h"

namespace pocketeye {

// The snapshot dialog's picture area: the whole picture stretched over the client area. The
// background erase is left to the window's class.
class CSnapshotView : public CWnd {
 public:
  // The picture, only read, must outlive the view's use of it; none draws nothing.
  void setPicture(CDibSection* picture);

 protected:
  void onPaint(CDeviceContext& dc) override;

 private:
  CDibSection* picture_ = nullptr;
};

}  // namespace pocketeye
