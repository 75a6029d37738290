#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/mutex.h"
#include "pages/overlay_key.h"
#include "pages/picture_gestures.h"
#include "windowing/window.h"

namespace pocketeye {

class CDeviceContext;

// What the full-screen window asks of the live view page that owns it; the mouse's gestures on
// the picture go to it too.
class FullScreenOwner : public PictureGestures {
 public:
  // Starts and ends a recording of the playing camera, in full screen as on the page.
  static constexpr int kRecordKey = 'R';

  virtual ~FullScreenOwner() = default;
  virtual void ptzPress(int controlId) = 0;
  virtual void ptzRelease(int controlId) = 0;
  virtual void setFullScreen(bool on) = 0;
  virtual bool digitalPtzOn() const = 0;
  virtual bool cameraHasPtz() const = 0;
  // The screen turned or changed (only top-level windows hear of it).
  virtual void displaySettingChanged(WParam flags) = 0;
  virtual void toggleRecording() = 0;
};

// The playing camera on the whole screen, with a small drawn pad over the picture: eight
// directions, Home and a back key, laid out where the user taps, shown on a tap or a key release
// and hidden after 3 seconds without input. The pad's keys drive the page's PTZ; the back key,
// or the program losing the user's input, leaves full screen.
//
// The engine calls drawOverlay on its own thread; it draws what the user-interface thread last
// published.
class CFullScreenWnd : public CWnd {
 public:
  static constexpr const char* kClassName = "FullScreenWnd";
  static constexpr uintptr_t kHideTimer = 1;
  static constexpr uint32_t kHideAfterMs = 3000;
  static constexpr int kBackKeyId = 1070;
  static constexpr int kSmallKeySide = 29;
  static constexpr int kLargeKeySide = 58;
  static constexpr int kSmallScreenSide = 320;
  static constexpr Point kBackKeyPosition{4, 1};

  CFullScreenWnd();
  ~CFullScreenWnd() override;

  // The hidden pop-up over the whole screen turned to landscape (the longer side across), or over
  // the monitor's screen as it is while the window is full screen on it.
  bool create(FullScreenOwner& owner);
  // Over the whole screen again, for a screen that changed size since.
  void coverScreen();

  void setFullScreenActive(bool active) { fullScreenActive_ = active; }
  bool fullScreenActive() const { return fullScreenActive_; }
  bool overlayVisible() const { return overlayVisible_; }

  void showOverlay(int x, int y);
  void hideOverlay();
  // From the keys.
  void keyPressed(int commandId);
  void keyReleased(int commandId);

  // The engine's paint callback: the pad over the picture while it is shown. Any thread.
  void drawOverlay(CDeviceContext& dc) const;

  // 29 pixels when a side of the screen is 320 or less, else 58.
  static int keySide(Size screen);
  const COverlayKey& key(int commandId) const;
  Point focusPosition() const { return focusPosition_; }

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override;
  bool onEraseBackground(CDeviceContext& dc) override;
  void onLButtonDown(Point point) override;
  void onLButtonUp(Point point) override;
  void onLButtonDblClk(Point point) override;
  void onMouseMove(Point point) override;
  void onMouseWheel(int notches, Point point) override;
  void onKeyDown(int key, LParam flags) override;
  void onKeyUp(int key, LParam flags) override;
  void onTimer(uintptr_t id) override;
  void onActivate(WParam state, WindowHandle other) override;
  void onSettingChange(WParam flags) override;

 private:
  struct DrawnKey {
    Rect rect;
    const CSkinImage* image = nullptr;
  };

  static void registerClass();
  static Rect landscapeScreen();
  COverlayKey* keyAt(Point gridPosition);
  COverlayKey* focusedKey() { return keyAt(focusPosition_); }
  void layOut(int left, int top);
  void placeFocus();
  void moveFocus(int dx, int dy);
  void startHideTimer();
  void stopHideTimer();
  void publish();

  FullScreenOwner* owner_ = nullptr;
  // In the order of the key table: up-left, up, up-right, left, home, right, down-left, down,
  // down-right, back. User-interface thread only, as every field but the published keys.
  std::vector<COverlayKey> keys_;
  bool hideTimerRunning_ = false;
  bool overlayVisible_ = false;
  bool fullScreenActive_ = false;
  Point focusPosition_ = kBackKeyPosition;
  std::optional<Point> dragFrom_;  // a stylus held down while the pad is hidden drags the picture
  bool dragging_ = false;          // it moved since

  mutable Mutex publishedMutex_;
  std::vector<DrawnKey> published_ GUARDED_BY(publishedMutex_);  // empty while the pad is hidden
};

}  // namespace pocketeye
