#pragma once

#include <cstdint>

namespace pocketeye {

// Results of the login and the stream set-up; any other value is the recorder's status code.
inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultStreamUnavailable = 600;
inline constexpr int32_t kResultUserRefused = 601;
inline constexpr int32_t kResultNoConnection = 606;

}  // namespace pocketeye
