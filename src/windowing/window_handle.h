#pragma once

#include <cstdint>

namespace pocketeye {

// A window as any thread may hold it. Handles are numbered once per process and never given
// out again, so a handle kept past its window's end can only fail, never reach another window.
struct WindowHandle {
  uint64_t value = 0;  // 0: no window

  explicit operator bool() const { return value != 0; }
  bool operator==(const WindowHandle&) const = default;
};

}  // namespace pocketeye
