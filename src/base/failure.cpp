#include "base/failure.h"

namespace pocketeye {

std::string Failure::describe() const {
  if (step.empty()) return text;
  if (text.empty()) return step;
  return step + ": " + text;
}

}  // namespace pocketeye
