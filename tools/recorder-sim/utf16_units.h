#pragma once

#include <string>
#include <string_view>

namespace pocketeye::recorder_sim {

// UTF-8 text as UTF-16 code units (surrogate pairs above U+FFFF), as wide text travels.
std::u16string utf16Units(std::string_view utf8);

}  // namespace pocketeye::recorder_sim
