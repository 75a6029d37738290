#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pocketeye {

// A named shortcut to a preset number.
struct PresetShortcut {
  static constexpr int32_t kUnused = -1;

  std::string name;  // at most 32 UTF-16 units on the wire
  int32_t presetNumber = kUnused;
};

// A camera's patrol capabilities, from the headers of the preset answer.
struct PatrolFlags {
  int32_t continuousPatrol = 1;
  int32_t clearAllSupport = 1;
};

// The presets of one camera as the recorder's preset record describes them.
class CPresetInfo {
 public:
  static constexpr std::size_t kPresetSlots = 32;
  static constexpr std::size_t kShortcutSlots = 5;
  static constexpr std::size_t kKeptBlockBytes = 716;
  static constexpr std::size_t kShortcutNameBytes = 64;
  // A list style of this value lists the presets by count and enabled flags.
  static constexpr int32_t kCountedListStyle = 100;

  // Items of the record that carry no meaning here; read to keep the later fields in place.
  struct KeptItems {
    std::array<uint8_t, kPresetSlots> firstPerPreset{};
    std::array<uint8_t, kPresetSlots> secondPerPreset{};
    std::array<uint8_t, kKeptBlockBytes> block{};
    int32_t valueAfterListStyle = 0;
    uint8_t byte = 0;
    std::array<int32_t, 3> values{};
  };

  int32_t presetCount = 0;
  std::array<uint8_t, kPresetSlots> enabled{};
  std::array<std::string, kPresetSlots> names;
  int32_t showAll = 0;
  int32_t listStyle = 0;
  std::array<PresetShortcut, kShortcutSlots> shortcuts;
  KeptItems kept;
};

// Decodes a preset record over `before`, item by item in wire order, as far as the body
// reaches: an item that does not fit whole ends the decoding, and every field not reached keeps
// its value from `before`.
CPresetInfo decodePresetRecord(std::span<const uint8_t> body, CPresetInfo before);

// "enable" sets a flag to 1 and "disable" to 0 (exactly so); anything else leaves it.
PatrolFlags applyPatrolHeaders(std::string_view headers, PatrolFlags before);

}  // namespace pocketeye
