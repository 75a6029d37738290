#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "controls/popup_menu.h"
#include "protocol/preset_info.h"

namespace pocketeye {

// The live view's pop-up of the playing camera's presets, built from a copy of its preset
// record: for list style 100 the counted presets that are set (or all of them with show all),
// else the first 16 names and the named shortcuts. Each item's command stands for the preset it
// sends the camera to.
class CPresetMenu {
 public:
  static constexpr int kFirstCommand = 62000;
  static constexpr int kLastCommand = 62032;
  static constexpr std::size_t kItemLimit = 32;
  static constexpr std::size_t kNamedItems = 16;
  static constexpr int kFirstShortcutCommand = kFirstCommand + static_cast<int>(kNamedItems);

  static bool isPresetCommand(int command) {
    return command >= kFirstCommand && command <= kLastCommand;
  }

  // Empties the pop-up and fills it from the record, which the menu keeps.
  void build(CMenu& popup, const CPresetInfo& presets);
  // The preset a chosen item sends the camera to; none for a command the menu does not handle.
  std::optional<int> presetOf(int command) const;
  const CPresetInfo& presets() const { return presets_; }

 private:
  void buildCounted(CMenu& popup);
  void buildNamed(CMenu& popup);
  static bool isUsable(const PresetShortcut& shortcut);

  CPresetInfo presets_;
  std::array<int, kItemLimit> itemPresets_{};
};

}  // namespace pocketeye
