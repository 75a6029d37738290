#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"

namespace pocketeye {

// What the user did, as a back end reports it in screen pixels and virtual keys.
struct InputEvent {
  enum class Kind {
    kKeyDown,      // key
    kKeyUp,        // key
    kText,         // text: UTF-8 typed by the user
    kStylusDown,   // point
    kStylusMove,   // point
    kStylusUp,     // point
    kWheel,        // point: where the pointer is; key: notches, away from the user positive
    kResize,       // size: the window now shows a screen of this size
    kRotate,       // the user turned the device
    kQuit,         // the window was closed
    kFocusLost,    // another program took the user's input (the window lost the focus)
    kFocusGained,  // the user came back to the program
    kExposed,      // what the window showed was lost: the whole screen is to be shown again
  };

  Kind kind = Kind::kKeyDown;
  int key = 0;
  std::string text;
  Point point;
  Size size;
};

// Where the screen is shown and the user's input comes from: a real window or a software
// screen for tests. Called on the user-interface thread except where it says otherwise.
class ScreenBackEnd {
 public:
  virtual ~ScreenBackEnd() = default;

  // Waits up to timeoutMs for an input event or a wake-up; none when woken or timed out.
  virtual std::optional<InputEvent> waitEvent(uint32_t timeoutMs) = 0;
  // Any thread: makes a waiting waitEvent return now, or the next one at once.
  virtual void wake() = 0;
  // Shows the composed screen, of which only the changed part (in its pixels) differs from the one
  // shown last.
  virtual void present(const CDibSection& screen, const Rect& changed) = 0;
  // The screen changed size (a turn of the device or a --screen choice).
  virtual void resizeScreen(Size size) = 0;
  // The stylus cursor: the hand over a button, the hourglass while waiting.
  enum class Cursor { kArrow, kHand, kWait };
  virtual void setCursor(Cursor cursor) = 0;
  // The program was sent to the background (a dialog minimised itself); a back end with a real
  // window minimises it.
  virtual void minimize() {}
  // The program came to the front (it was switched to, or started again); a back end with a
  // real window restores it and raises it above the desktop's other windows.
  virtual void raise() {}
  // Shows the screen on the whole of its monitor, or in its window again; false when the back
  // end has no monitor to fill. The new size comes back as a kResize event.
  virtual bool setFullScreen(bool /*on*/) { return false; }
  virtual bool fullScreen() const { return false; }
  // The desktop's clipboard, as UTF-8 text; empty when it holds no text.
  virtual void setClipboardText(const std::string& text) = 0;
  virtual std::string clipboardText() const = 0;
};

}  // namespace pocketeye
