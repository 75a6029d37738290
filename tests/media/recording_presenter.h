#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "windowing/video_presenter.h"
#include "windowing/window_handle.h"

namespace pocketeye {

// A window system that knows the windows it is told about, keeps every present and every warning
// shown, and composes what it was told changed onto the screen it shows, as the window system
// does, so that a change left untold shows as the old pixels; for the renderer's and the wall's
// tests (one thread only).
class RecordingPresenter : public VideoPresenter {
 public:
  struct Warning {
    std::string text;
    std::string caption;

    bool operator==(const Warning&) const = default;
  };

  struct Presented {
    WindowHandle window;
    std::vector<Rect> changed;
  };

  void placeWindow(WindowHandle window, Rect onScreen) { windows_[window.value] = onScreen; }
  void closeWindow(WindowHandle window) { windows_.erase(window.value); }
  void setScreenSize(Size size) { screen_ = size; }

  std::optional<Rect> clientRectOnScreen(WindowHandle window) const override {
    const auto found = windows_.find(window.value);
    if (found == windows_.end()) return std::nullopt;
    return found->second;
  }
  Size screenSize() const override { return screen_; }
  int pixelScale() const override { return scale; }
  bool present(WindowHandle window, const CDibSection& picture,
               std::span<const Rect> changed) override {
    if (!clientRectOnScreen(window)) return false;
    presented.push_back({window, {changed.begin(), changed.end()}});
    if (!shown || shown->width() != picture.width() || shown->height() != picture.height()) {
      shown = picture;
      return true;
    }
    for (const Rect& area : changed)
      shown->copyArea(picture, area);
    return true;
  }
  // With takesWholePictures, keeps a picture that changed all over and gives back one of the same
  // size whose pixels are all kStalePixel, as a window system that swaps buffers gives back an
  // older one.
  bool presentWhole(WindowHandle window, std::unique_ptr<CDibSection>& picture) override {
    if (!takesWholePictures) return VideoPresenter::presentWhole(window, picture);
    const Rect all = picture->bounds();
    if (!present(window, *picture, std::span(&all, 1))) return false;
    auto stale = CDibSection::create(picture->width(), picture->height(), picture->format());
    std::ranges::fill(stale->bits(), kStalePixel);
    picture = std::move(stale);
    return true;
  }
  void warn(const std::string& text, const std::string& caption) override {
    warnings.push_back({text, caption});
  }

  static constexpr uint8_t kStalePixel = 0x5A;
  bool takesWholePictures = false;
  int scale = 1;
  std::vector<Presented> presented;
  std::optional<CDibSection> shown;  // the pictures presented, as far as they said they changed
  std::vector<Warning> warnings;

 private:
  std::map<uint64_t, Rect> windows_;
  Size screen_{480, 640};
};

}  // namespace pocketeye
