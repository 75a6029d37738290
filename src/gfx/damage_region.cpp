/*
 * Keeps a changed area as a short list of rectangles, none lying inside another, because each add
 * ignores a newcomer already covered and otherwise drops what the newcomer covers.
 */
#include "gfx/damage_region.h"

#include <algorithm>

namespace pocketeye {

bool CDamageRegion::holds(const Rect& area) const {
  return std::ranges::any_of(rects_, [&area](const Rect& held) { return held.holds(area); });
}

void CDamageRegion::add(const Rect& rect) {
  if (rect.empty() || holds(rect)) return;
  std::erase_if(rects_, [&rect](const Rect& held) { return rect.holds(held); });
  rects_.push_back(rect);
  if (rects_.size() <= kMaxRects) return;
  // Taken before assign() replaces the list that bounds() reads; a 33rd rectangle thus leaves one.
  const Rect all = bounds();
  rects_.assign(1, all);
}

void CDamageRegion::add(const CDamageRegion& other) {
  for (const Rect& rect : other.rects_)
    add(rect);
}

Rect CDamageRegion::bounds() const {
  Rect all;
  for (const Rect& rect : rects_)
    all = all.unite(rect);
  return all;
}

int64_t CDamageRegion::pixelCount() const {
  int64_t count = 0;
  for (const Rect& rect : rects_)
    count += static_cast<int64_t>(rect.width()) * rect.height();
  return count;
}

}  // namespace pocketeye
