#pragma once

#include <string>
#include <string_view>

#include "gfx/drawing_rect.h"

namespace pocketeye {

// The name of one row of a table test, from words that describe it: letters and digits stay, a
// minus sign before a digit reads "minus", every other run of characters is one '_' ("a close
// after a close" gives a_close_after_a_close); nothing readable gives "empty".
std::string caseName(std::string_view words);
// A screen or picture size: 480x640.
std::string caseName(Size size);

}  // namespace pocketeye
