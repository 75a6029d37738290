/*
 * Finds embedded resources by scanning the entries in order; the first match wins. Both
 * findResource overloads only supply the condition for findEntry, and findString translates what
 * the numbered one finds. The spans returned view the entries' data without copying it.
 */
#include "resources/resource_table.h"

#include <algorithm>

#include "base/translation.h"

namespace pocketeye {
namespace {

template <typename Match>
std::optional<std::span<const std::uint8_t>> findEntry(Match match) {
  const auto entries = embeddedResources();
  const auto found = std::ranges::find_if(entries, match);
  if (found == entries.end()) return std::nullopt;
  return found->data;
}

}  // namespace

std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, int number) {
  return findEntry([&](const ResourceEntry& entry) {
    // Named entries carry the number -1, so without the name test a search for -1 would find one.
    return entry.type == type && entry.name.empty() && entry.number == number;
  });
}

std::optional<std::span<const std::uint8_t>> findResource(ResourceType type,
                                                          std::string_view name) {
  return findEntry([&](const ResourceEntry& entry) {
    return entry.type == type && !entry.name.empty() && entry.name == name;
  });
}

std::optional<std::string> findString(int number) {
  const auto data = findResource(ResourceType::String, number);
  if (!data) return std::nullopt;
  const std::string english(reinterpret_cast<const char*>(data->data()), data->size());
  return std::string(tr(english));
}

}  // namespace pocketeye
