#pragma once

#include <optional>
#include <string_view>

#include "gfx/drawing_rect.h"

namespace pocketeye {

// The value of a --screen option, "WxH" in pixels (e.g. 240x320); none unless both sides are
// decimal numbers between kMinScreenSide and kMaxScreenSide.
inline constexpr int kMinScreenSide = 160;
inline constexpr int kMaxScreenSide = 4096;

std::optional<Size> parseScreenOption(std::string_view text);

}  // namespace pocketeye
