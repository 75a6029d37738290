#pragma once

#include <cstdint>

namespace pocketeye {

// The recorders' TCP port when nobody says otherwise.
inline constexpr uint16_t kDefaultRecorderPort = 5150;

}  // namespace pocketeye
