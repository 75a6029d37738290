#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "resources/resource_entries.h"

namespace pocketeye {

// The bytes of the built-in resource of that type and number; none when there is no such one.
std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, int number);

// The bytes of the built-in resource of that type and name (the "HI_RES_AWARE" marker).
std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, std::string_view name);

// The text of string resource number in the user's language; none when there is no such string.
std::optional<std::string> findString(int number);

}  // namespace pocketeye
