#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace pocketeye {

// A REG_MULTI_SZ value: its strings in UTF-8, none holding a zero character (a zero ends a
// string in the stored form).
using RegistryMultiString = std::vector<std::string>;
// A REG_BINARY value.
using RegistryBinary = std::vector<uint8_t>;

// One typed value; the alternative is its type, a uint32_t being a REG_DWORD.
using RegistryValue = std::variant<uint32_t, RegistryMultiString, RegistryBinary>;

}  // namespace pocketeye
