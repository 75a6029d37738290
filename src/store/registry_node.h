#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "base/ascii_case.h"
#include "store/registry_value.h"

namespace pocketeye {

// Key and value names compare as the original registry compares them: without regard to the
// case of ASCII letters, keeping the case they were created with.
using RegistryNameLess = LessIgnoringAsciiCase;

// One key of the tree. Keys are shared so that a key handle can tell that its key was deleted.
struct RegistryNode {
  std::map<std::string, std::shared_ptr<RegistryNode>, RegistryNameLess> subkeys;
  std::map<std::string, RegistryValue, RegistryNameLess> values;
};

// What the registry can hold: a key name is 1 to 255 bytes of UTF-8 without a backslash; a
// value name is UTF-8; a multi-string's strings are UTF-8 without a zero character.
inline constexpr std::size_t kMaxRegistryKeyNameBytes = 255;
bool isRegistryKeyName(std::string_view name);
bool isRegistryValueName(std::string_view name);
bool isStorableRegistryValue(const RegistryValue& value);

}  // namespace pocketeye
