#pragma once

#include <optional>

#include "pages/picture_gestures.h"
#include "windowing/window.h"

namespace pocketeye {

// The live view page's video: the engine draws the playing camera into it. A tap on it does
// nothing; on a desktop the wheel over it and a drag across it zoom and move the picture
// (through the page's gestures).
class CLiveViewWnd : public CWnd {
 public:
  static constexpr int kId = 1098;

  void setGestures(PictureGestures* gestures) { gestures_ = gestures; }

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  void onLButtonDown(Point point) override;
  void onMouseMove(Point point) override;
  void onLButtonUp(Point point) override;
  void onMouseWheel(int notches, Point point) override;

 private:
  PictureGestures* gestures_ = nullptr;
  std::optional<Point> dragFrom_;  // where the stylus went down, while it is held
  bool dragging_ = false;          // it moved since
};

}  // namespace pocketeye
