#include "preset_config.h"

#include "config_reading.h"
#include "utf16_units.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

// An enabled flag is a byte on the wire: true is 1, and a number gives any other byte.
uint8_t enabledValue(const json& value, const std::string& path) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  return integerValue<uint8_t>(value, path);
}

template <typename T, std::size_t N, typename Read>
void readArray(const json& list, const std::string& path, std::array<T, N>& target, Read read) {
  if (list.is_array() && list.size() > N)
    fail(path, "expected at most " + std::to_string(N) + " entries");
  std::size_t index = 0;
  forEachElement(list, path,
                 [&](const json& v, const std::string& p) { target[index++] = read(v, p); });
}

std::string shortcutNameValue(const json& value, const std::string& path) {
  std::string name = textValue(value, path);
  if (utf16Units(name).size() >= PresetConfig::kShortcutNameUnits) {
    fail(path, "expected at most " + std::to_string(PresetConfig::kShortcutNameUnits - 1) +
                   " UTF-16 units");
  }
  return name;
}

PresetShortcut shortcutValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"name", "preset"});
  PresetShortcut shortcut;
  assignIfPresent(value, path, "name", shortcut.name, shortcutNameValue);
  assignIfPresent(value, path, "preset", shortcut.preset, fullRangeInteger<int32_t>);
  return shortcut;
}

std::size_t truncationValue(const json& value, const std::string& path) {
  return integerValue<std::size_t>(value, path, 0, std::numeric_limits<int32_t>::max());
}

}  // namespace

PresetConfig readPresetConfig(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path,
                   {"count", "enabled", "names", "showAll", "listStyle", "shortcuts",
                    "continuousPatrol", "clearAllSupport", "truncateTo"});
  PresetConfig presets;
  assignIfPresent(value, path, "count", presets.count, fullRangeInteger<int32_t>);
  optionalMember(value, path, "enabled", [&](const json& v, const std::string& p) {
    readArray(v, p, presets.enabled, enabledValue);
  });
  optionalMember(value, path, "names", [&](const json& v, const std::string& p) {
    readArray(v, p, presets.names, textValue);
  });
  assignIfPresent(value, path, "showAll", presets.showAll, fullRangeInteger<int32_t>);
  assignIfPresent(value, path, "listStyle", presets.listStyle, fullRangeInteger<int32_t>);
  optionalMember(value, path, "shortcuts", [&](const json& v, const std::string& p) {
    readArray(v, p, presets.shortcuts, shortcutValue);
  });
  assignIfPresent(value, path, "continuousPatrol", presets.continuousPatrol, textValue);
  assignIfPresent(value, path, "clearAllSupport", presets.clearAllSupport, textValue);
  assignIfPresent(value, path, "truncateTo", presets.truncateTo, truncationValue);
  return presets;
}

}  // namespace pocketeye::recorder_sim
