#pragma once

#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "windowing/video_presenter.h"
#include "windowing/window_handle.h"

namespace pocketeye::testing {

// A window system of one video window for the channel engine's tests: it counts the pictures
// presented. Any thread, as the engine's tick presents on its own.
class EnginePresenter : public VideoPresenter {
 public:
  static constexpr WindowHandle kVideoWindow{77};
  static constexpr Rect kVideoRect{0, 0, 320, 240};

  std::optional<Rect> clientRectOnScreen(WindowHandle window) const override {
    if (window != kVideoWindow) return std::nullopt;
    return kVideoRect;
  }
  Size screenSize() const override { return {480, 640}; }
  bool present(WindowHandle window, const CDibSection&, std::span<const Rect>) override {
    if (window != kVideoWindow) return false;
    std::lock_guard lock(mutex_);
    ++presents_;
    return true;
  }
  void warn(const std::string&, const std::string&) override {}

  int presents() const {
    std::lock_guard lock(mutex_);
    return presents_;
  }

 private:
  mutable std::mutex mutex_;
  int presents_ = 0;  // guarded by mutex_
};

}  // namespace pocketeye::testing
