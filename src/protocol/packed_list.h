#pragma once

#include <string_view>
#include <vector>

namespace pocketeye {

// Splits a list packed into one header value. Empty parts do not exist: a run of separators
// counts as one, and separators at the start or end are ignored. The parts are views into text.
std::vector<std::string_view> splitPackedList(std::string_view text, std::string_view separators);

}  // namespace pocketeye
