#pragma once

#include <cstdint>
#include <functional>

namespace pocketeye {

// Whole seconds, for the text session's keep-alive and display times. Only differences count.
using SecondsClock = std::function<int64_t()>;

// Seconds of the monotonic clock: a change of the wall clock or of daylight saving time never
// makes a keep-alive look overdue or an hour early.
int64_t steadySeconds();

}  // namespace pocketeye
