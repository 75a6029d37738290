#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {

// What the user is told about a notice of the text session (a kick code from the recorder, or
// 3 and 5 for a lost text channel), in English: the screens show its translation (tr), the
// command line's JSON the text as it is.
std::string kickNoticeText(int32_t code);

}  // namespace pocketeye
