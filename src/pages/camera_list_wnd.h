#pragma once

#include <atomic>
#include <memory>

#include "gfx/dib_section.h"
#include "gfx/drawing_color.h"
#include "media/wall_layout.h"
#include "windowing/window.h"

namespace pocketeye {

class CCameraListPage;
class CDeviceContext;
class CVideoWall;

// The camera list's grid of pictures: the channel engine paints the video wall into it, a tap
// or a drag selects the cell under the stylus, and the keys the page hands on move the
// selection, turn the page at its ends and play. Its overlay frames the selected cell and marks
// the cells whose stream froze.
class CCameraListWnd : public CWnd {
 public:
  static constexpr int kId = 1097;
  static constexpr const char* kClassName = "CameraListWnd";
  static constexpr const char* kCaption = "CamraList Window";
  static constexpr Rect kInitialRect{0, 0, 228, 171};
  static constexpr int kFrameWidth = 2;
  static constexpr ColorRef kFocusedFrame = rgb(255, 0, 0);
  static constexpr ColorRef kUnfocusedFrame = rgb(50, 128, 50);
  // The stale marker: an amber badge with the two bars of a pause, and how much of the frozen
  // picture's light remains under it.
  static constexpr ColorRef kStaleBadge = rgb(255, 176, 0);
  static constexpr ColorRef kStaleBars = rgb(40, 28, 0);
  static constexpr uint8_t kStaleDimAlpha = 128;

  explicit CCameraListWnd(CCameraListPage& owner);

  // A visible child of the page with the initial rectangle.
  bool createIn(CCameraListPage& page);
  bool focused() const { return focused_; }
  // What gaining the focus does: with no cell selected, the first, when it holds a camera.
  void selectFirstCellIfNone();

  // The page hands on the keys that reach the window. A release counts only after its press
  // reached the window too: the press of Enter that closed a message box is not Play.
  void keyPressed(int key) { pressedKey_ = key; }
  bool keyReleased(int key);
  // On key release: true when the key counts as handled.
  bool handleListKey(int key);
  // The engine's paint callback, on whichever thread paints, under the wall's lock: reads only
  // the paint's layout, the engine's stale flags and the focused flag.
  void drawOverlay(CDeviceContext& dc, const WallLayout& layout);

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  void onLButtonDown(Point point) override;
  void onMouseMove(Point point) override;
  void onSetFocus(WindowHandle previous) override;
  void onKillFocus(WindowHandle next) override;

 private:
  void selectAt(Point point);
  void drawStaleMarks(CDeviceContext& dc, const WallLayout& layout);
  void drawSelectionFrame(CDeviceContext& dc, const WallLayout& layout);

  CCameraListPage& owner_;
  std::atomic<bool> focused_{false};
  int pressedKey_ = 0;
  // A black pixel stretched over a frozen cell with constant alpha; made once, read only.
  const std::unique_ptr<CDibSection> shade_;
};

}  // namespace pocketeye
