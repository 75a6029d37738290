#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pocketeye::recorder_sim {

// A named shortcut to a preset number; -1 marks an unused one.
struct PresetShortcut {
  std::string name;
  int32_t preset = -1;
};

// A PTZ camera's preset record, field by field, and the patrol headers sent beside it.
struct PresetConfig {
  static constexpr std::size_t kPresets = 32;
  static constexpr std::size_t kShortcuts = 5;
  // UTF-16 units of a shortcut name, the terminator included.
  static constexpr std::size_t kShortcutNameUnits = 32;

  int32_t count = 0;
  std::array<uint8_t, kPresets> enabled{};
  std::array<std::string, kPresets> names;
  int32_t showAll = 0;
  int32_t listStyle = 0;
  std::array<PresetShortcut, kShortcuts> shortcuts;
  // Header values as they are sent; nothing: the header is left out.
  std::optional<std::string> continuousPatrol;
  std::optional<std::string> clearAllSupport;
  // Cuts the record to this many bytes, for answers that stop early.
  std::optional<std::size_t> truncateTo;
};

PresetConfig readPresetConfig(const nlohmann::json& value, const std::string& path);

}  // namespace pocketeye::recorder_sim
