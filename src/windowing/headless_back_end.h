#pragma once

#include <condition_variable>
#include <deque>

#include "base/mutex.h"
#include "windowing/screen_back_end.h"

namespace pocketeye {

// A screen without a display: tests inject events, the composed screen stays in the window
// system (screenshot), nothing is shown. Given a monitor, it goes full screen as a window does on
// one: the screen becomes the monitor's size (divided by the pixel scale), and afterwards its own
// size again. Its clipboard is its own.
class CHeadlessBackEnd : public ScreenBackEnd {
 public:
  CHeadlessBackEnd() = default;
  CHeadlessBackEnd(Size monitor, int pixelScale) : monitor_(monitor), pixelScale_(pixelScale) {}

  // Any thread.
  void inject(InputEvent event);

  std::optional<InputEvent> waitEvent(uint32_t timeoutMs) override;
  void wake() override;
  void present(const CDibSection& screen, const Rect& changed) override;
  void resizeScreen(Size size) override;
  void setCursor(Cursor cursor) override;
  void minimize() override;
  bool setFullScreen(bool on) override;
  bool fullScreen() const override;
  void setClipboardText(const std::string& text) override;
  std::string clipboardText() const override;

  int presentCount() const;
  // The part of the screen the last present said had changed.
  Rect lastChangedArea() const;
  // How often the program asked to be put away.
  int minimizeCount() const;
  Cursor cursor() const;

 private:
  mutable Mutex mutex_;
  std::condition_variable changed_;
  std::deque<InputEvent> events_ GUARDED_BY(mutex_);
  bool woken_ GUARDED_BY(mutex_) = false;
  int presents_ GUARDED_BY(mutex_) = 0;
  Rect lastChanged_ GUARDED_BY(mutex_);
  int minimizes_ GUARDED_BY(mutex_) = 0;
  Cursor cursor_ GUARDED_BY(mutex_) = Cursor::kArrow;
  Size monitor_;  // none: no full screen
  int pixelScale_ = 1;
  Size screen_ GUARDED_BY(mutex_);    // as the window system last set it
  Size windowed_ GUARDED_BY(mutex_);  // the screen before full screen
  bool fullScreen_ GUARDED_BY(mutex_) = false;
  std::string clipboard_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
