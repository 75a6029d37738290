#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <optional>
#include <string>

#include "base/failure.h"
#include "windowing/display_scale.h"
#include "windowing/screen_back_end.h"

namespace pocketeye {

// The screen as one SDL window: what changed of the composed screen (drawn at the window's
// resolution, pixelScale pixels to each of the screen's) is copied onto the window's surface and
// only that part of the window is updated (SDL puts it through shared memory, or through a
// texture where the graphics driver is the faster way). The window carries the program's icon,
// goes full screen on its monitor and back, and shares the desktop's clipboard. Keys, text, the
// left mouse button, the wheel and touch come back as the device's input. Made and used on the
// user-interface thread, except wake.
class CSdlBackEnd : public ScreenBackEnd {
 public:
  // A window of pixelScale times the screen's size; none when SDL cannot make the window or its
  // surface, and then failure says which step failed and why.
  static std::unique_ptr<CSdlBackEnd> create(Size screen, const std::string& title, int pixelScale,
                                             Failure& failure);
  // What the desktop says of its display's resolution; nothing known without a display.
  static DisplayHints displayHints();
  ~CSdlBackEnd() override;
  CSdlBackEnd(const CSdlBackEnd&) = delete;
  CSdlBackEnd& operator=(const CSdlBackEnd&) = delete;

  std::optional<InputEvent> waitEvent(uint32_t timeoutMs) override;
  void wake() override;
  void present(const CDibSection& screen, const Rect& changed) override;
  void resizeScreen(Size size) override;
  void setCursor(Cursor cursor) override;
  void minimize() override;
  void raise() override;
  bool setFullScreen(bool on) override;
  bool fullScreen() const override { return fullScreen_; }
  void setClipboardText(const std::string& text) override;
  std::string clipboardText() const override;

  // The virtual key of an SDL key, none for keys the device has no counterpart for.
  static std::optional<int> virtualKey(SDL_Keycode key);
  // A key press or release as the device sees it: Ctrl+R turns the device, any other key with a
  // virtual key is that key.
  static std::optional<InputEvent> keyEvent(SDL_Keycode key, uint16_t modifiers, bool down);
  // A point in the window (windowSize in the same units) on the screen, clamped to it.
  static Point windowToScreen(Point inWindow, Size windowSize, Size screen);

 private:
  CSdlBackEnd() = default;
  void setIcon();
  std::optional<InputEvent> translate(const SDL_Event& event);
  std::optional<InputEvent> translateWindowEvent(const SDL_WindowEvent& event);
  std::optional<InputEvent> stylusEvent(InputEvent::Kind kind, Point inWindow);
  std::optional<InputEvent> wheelEvent(const SDL_MouseWheelEvent& event);
  std::optional<InputEvent> fingerEvent(InputEvent::Kind kind, const SDL_TouchFingerEvent& event);
  Size windowSize() const;
  // The window's size for a screen, in the units SDL sizes windows in (points where the desktop
  // scales windows itself, else pixels).
  Size windowSizeFor(Size screen) const;

  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursors_[3] = {nullptr, nullptr, nullptr};
  Size screen_;
  bool surfaceBlank_ = true;  // the window's surface was made anew since the last present
  int scale_ = 1;
  int pixelsPerPoint_ = 1;  // more than 1 where the desktop scales windows (Wayland)
  bool fullScreen_ = false;
  Size windowedScreen_;  // the screen before full screen, given back after it
  uint32_t wakeEventType_ = 0;
  std::atomic<bool> wakePending_{false};  // a wake event is queued and not yet taken
  std::optional<SDL_FingerID> finger_;    // the finger that acts as the stylus
};

}  // namespace pocketeye
