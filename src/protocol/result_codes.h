#pragma once

#include <cstdint>

#include "base/outcome.h"

namespace pocketeye {

// Results of the login and the stream set-up; any other value is the recorder's status code.
inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultStreamUnavailable = 600;
inline constexpr int32_t kResultUserRefused = 601;
inline constexpr int32_t kResultNoConnection = 606;

// The login's result code, from its cause: 0, kResultUserRefused, the recorder's status of a
// refusing answer, or kResultNoConnection for anything else (a status of 0 included, which
// would read as a login).
int32_t loginResult(const Outcome<void>& login);

}  // namespace pocketeye
