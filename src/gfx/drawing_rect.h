#pragma once

#include <algorithm>

namespace pocketeye {

struct Point {
  int x = 0;
  int y = 0;

  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;

  bool operator==(const Size&) const = default;
};

// A rectangle as GDI keeps one: left and top inside, right and bottom just outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect intersect(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  Rect unite(const Rect& other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  // Whether every pixel of the other lies in this one; an empty one lies in any.
  bool holds(const Rect& other) const {
    return other.empty() || (other.left >= left && other.top >= top && other.right <= right &&
                             other.bottom <= bottom);
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace pocketeye
