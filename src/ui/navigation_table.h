#pragma once

#include <map>
#include <optional>
#include <span>
#include <utility>

namespace pocketeye {

// Where each direction key moves the focus from a control, per orientation.
struct NavigationEntry {
  int controlId = 0;
  int left = 0;
  int right = 0;
  int up = 0;
  int down = 0;
};

// Neighbour ids with a meaning of their own.
inline constexpr int NAV_STOP = 32774;     // stop here; the key goes on to the dialog
inline constexpr int NAV_PARENT = 32775;   // the focus goes to the dialog's parent
inline constexpr int NAV_SWALLOW = 32776;  // stop here and take the key

class CNavigationTable {
 public:
  // entries holds N entries for orientation 0 followed by N for orientation 1 (of an odd count
  // the middle one is orientation 0's). A key already present keeps its entry.
  void load(std::span<const NavigationEntry> entries);
  void add(int orientation, const NavigationEntry& entry);
  // The neighbour in the direction of the key (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN); none without
  // an entry or for another key.
  std::optional<int> neighbour(int orientation, int controlId, int key) const;
  bool empty() const { return entries_.empty(); }

 private:
  std::map<std::pair<int, int>, NavigationEntry> entries_;
};

}  // namespace pocketeye
