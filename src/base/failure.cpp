#include "base/failure.h"

#include <utility>

namespace pocketeye {

Failure Failure::of(Kind kind, std::string step, std::string text) {
  Failure failure;
  failure.kind = kind;
  failure.step = std::move(step);
  failure.text = std::move(text);
  return failure;
}

std::string Failure::describe() const {
  if (step.empty()) return text;
  if (text.empty()) return step;
  return step + ": " + text;
}

}  // namespace pocketeye
