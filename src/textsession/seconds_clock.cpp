#include "textsession/seconds_clock.h"

#include <chrono>

namespace pocketeye {

int64_t steadySeconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

}  // namespace pocketeye
