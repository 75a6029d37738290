#pragma once

#include <string>

namespace pocketeye {

// A new random (version 4) GUID as 36 upper-case hexadecimal characters with hyphens, no
// braces: "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X".
std::string newGuidText();

}  // namespace pocketeye
