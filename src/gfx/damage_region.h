#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/drawing_rect.h"

namespace pocketeye {

// The parts of a surface that changed, as a few rectangles: enough to tell which cells of a wall
// a paint touched, or where an overlay drew, without a mask of pixels. A rectangle lying inside
// another adds nothing; past kMaxRects the rectangles give way to their bounds, which is never
// less than what changed.
class CDamageRegion {
 public:
  static constexpr std::size_t kMaxRects = 32;

  void add(const Rect& rect);
  void add(const CDamageRegion& other);
  void clear() { rects_.clear(); }
  bool empty() const { return rects_.empty(); }
  std::span<const Rect> rects() const { return rects_; }
  Rect bounds() const;
  // Whether one of the rectangles holds all of the area.
  bool holds(const Rect& area) const;
  // The pixels of the rectangles, those where they overlap counted once for each.
  int64_t pixelCount() const;

 private:
  std::vector<Rect> rects_;
};

}  // namespace pocketeye
