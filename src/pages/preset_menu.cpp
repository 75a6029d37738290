#include "pages/preset_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/translation.h"
#include "windowing/window_messages.h"

namespace pocketeye {
namespace {

std::string shownName(const std::string& name, std::size_t index) {
  if (!name.empty()) return name;
  char number[8];
  std::snprintf(number, sizeof(number), "%02zu", index + 1);
  return trf("Preset {0}", number);
}

int commandOf(std::size_t item) {
  return CPresetMenu::kFirstCommand + static_cast<int>(item);
}

}  // namespace

void CPresetMenu::build(CMenu& popup, const CPresetInfo& presets) {
  popup.removeAll();
  presets_ = presets;
  itemPresets_ = {};
  if (presets_.listStyle == CPresetInfo::kCountedListStyle) {
    buildCounted(popup);
  } else {
    buildNamed(popup);
  }
}

// Only the record's 32 slots can be listed, whatever the count says.
void CPresetMenu::buildCounted(CMenu& popup) {
  const std::size_t counted =
      std::min(static_cast<std::size_t>(std::max(presets_.presetCount, 0)), kItemLimit);
  std::size_t items = 0;
  for (std::size_t preset = 0; preset < counted && items < kItemLimit; ++preset) {
    if (presets_.enabled[preset] == 0 && presets_.showAll == 0) continue;
    popup.appendMenu(0, commandOf(items), shownName(presets_.names[preset], preset));
    itemPresets_[items] = static_cast<int>(preset);
    ++items;
  }
}

void CPresetMenu::buildNamed(CMenu& popup) {
  for (std::size_t item = 0; item < kNamedItems; ++item)
    popup.appendMenu(0, commandOf(item), presets_.names[item]);
  if (!isUsable(presets_.shortcuts.front())) return;
  popup.appendMenu(MF_SEPARATOR);
  for (std::size_t shortcut = 0; shortcut < presets_.shortcuts.size(); ++shortcut) {
    if (!isUsable(presets_.shortcuts[shortcut])) break;
    popup.appendMenu(0, kFirstShortcutCommand + static_cast<int>(shortcut),
                     presets_.shortcuts[shortcut].name);
  }
}

bool CPresetMenu::isUsable(const PresetShortcut& shortcut) {
  return !shortcut.name.empty() && shortcut.presetNumber >= 0;
}

std::optional<int> CPresetMenu::presetOf(int command) const {
  const int item = command - kFirstCommand;
  if (item < 0 || item >= static_cast<int>(kItemLimit)) return std::nullopt;
  const auto index = static_cast<std::size_t>(item);
  if (presets_.listStyle == CPresetInfo::kCountedListStyle) return itemPresets_[index];
  const std::size_t shortcut = index - kNamedItems;
  if (index < kNamedItems || shortcut >= presets_.shortcuts.size()) return item;
  return isUsable(presets_.shortcuts[shortcut]) ? presets_.shortcuts[shortcut].presetNumber : item;
}

}  // namespace pocketeye
