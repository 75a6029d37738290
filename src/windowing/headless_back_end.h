#pragma once

#include <condition_variable>
#include <deque>

#include "base/mutex.h"
#include "windowing/screen_back_end.h"

namespace pocketeye {

// A screen without a display: tests inject events, the composed screen stays in the window
// system (screenshot), nothing is shown.
class CHeadlessBackEnd : public ScreenBackEnd {
 public:
  // Any thread.
  void inject(InputEvent event);

  std::optional<InputEvent> waitEvent(uint32_t timeoutMs) override;
  void wake() override;
  void present(const CDibSection& screen, const Rect& changed) override;
  void resizeScreen(Size size) override;
  void setCursor(Cursor cursor) override;
  void minimize() override;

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
};

}  // namespace pocketeye
