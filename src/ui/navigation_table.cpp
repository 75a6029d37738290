#include "ui/navigation_table.h"

#include "windowing/window_messages.h"

namespace pocketeye {

void CNavigationTable::load(std::span<const NavigationEntry> entries) {
  const std::size_t perOrientation = (entries.size() + 1) / 2;
  for (std::size_t index = 0; index < entries.size(); ++index)
    add(index < perOrientation ? 0 : 1, entries[index]);
}

void CNavigationTable::add(int orientation, const NavigationEntry& entry) {
  entries_.try_emplace({orientation, entry.controlId}, entry);
}

std::optional<int> CNavigationTable::neighbour(int orientation, int controlId, int key) const {
  const auto found = entries_.find({orientation, controlId});
  if (found == entries_.end()) return std::nullopt;
  const NavigationEntry& entry = found->second;
  switch (key) {
    case VK_LEFT:
      return entry.left;
    case VK_RIGHT:
      return entry.right;
    case VK_UP:
      return entry.up;
    case VK_DOWN:
      return entry.down;
    default:
      return std::nullopt;
  }
}

}  // namespace pocketeye
