#pragma once

#include <string>

namespace pocketeye {

// The system's text for errno; English starts in lower case as it reads inside a sentence:
// "connection refused".
std::string systemErrorText(int error);

}  // namespace pocketeye
