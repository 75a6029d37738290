#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/mutex.h"
#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"
#include "gfx/font.h"
#include "gfx/font_service.h"

namespace pocketeye {

class CDeviceContext;

// What shows that the playing camera is being recorded: a red mark and the time the recording
// has run, in the picture's upper right corner. Drawn from the engine's paint, on any one
// thread at a time.
class CRecordingMark {
 public:
  static constexpr int kInset = 4;    // between the mark and the picture's edges
  static constexpr int kDotSide = 9;  // the red mark, square
  static constexpr int kFrame = 1;    // around the mark
  static constexpr int kGap = 4;      // between the mark and the time
  static constexpr ColorRef kRed = rgb(0xE0, 0x10, 0x10);
  static constexpr ColorRef kTextColour = rgb(0xFF, 0xFF, 0xFF);
  static constexpr ColorRef kOutline = 0;
  static constexpr const char* kFace = "Tahoma";
  static constexpr int32_t kPointSize = 9;

  // The service must outlive the mark.
  explicit CRecordingMark(const CFontService& fonts) : fonts_(fonts) {}

  void draw(CDeviceContext& dc, const Rect& picture, int64_t elapsedSeconds);
  // "0:07", "12:34", "1:02:03".
  static std::string elapsedText(int64_t seconds);

 private:
  const CFontService& fonts_;
  Mutex mutex_;  // one draw at a time
  bool opened_ GUARDED_BY(mutex_) = false;
  std::optional<CFont> font_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
