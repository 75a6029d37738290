#pragma once

#include <cstdint>

namespace pocketeye {

// Milliseconds from now until a presentation time on the timeGetTime clock; 0 once it has come.
// An unsigned difference of kPastPresentationLimit or more is a time already past, possibly on
// the other side of the timer's wrap.
inline constexpr uint32_t kPastPresentationLimit = 0xF0000000;
uint32_t msUntilPresentation(uint32_t presentationTime, uint32_t now);

}  // namespace pocketeye
