#include "protocol/preset_info.h"

#include <algorithm>
#include <string>

#include "base/code_page.h"
#include "base/utf8.h"
#include "protocol/framing.h"

namespace pocketeye {

namespace {

using Bytes = std::span<const uint8_t>;

uint32_t littleEndian32(Bytes bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Each take moves past one item and sets its target, or, when the item does not fit whole,
// leaves both the rest and the target alone and returns false.
bool takeBytes(Bytes& rest, std::size_t count, Bytes& item) {
  if (rest.size() < count) return false;
  item = rest.first(count);
  rest = rest.subspan(count);
  return true;
}

bool takeByte(Bytes& rest, uint8_t& value) {
  Bytes item;
  if (!takeBytes(rest, 1, item)) return false;
  value = item[0];
  return true;
}

bool takeInt32(Bytes& rest, int32_t& value) {
  Bytes item;
  if (!takeBytes(rest, 4, item)) return false;
  value = static_cast<int32_t>(littleEndian32(item));
  return true;
}

template <std::size_t N>
bool takeArray(Bytes& rest, std::array<uint8_t, N>& value) {
  Bytes item;
  if (!takeBytes(rest, N, item)) return false;
  std::copy(item.begin(), item.end(), value.begin());
  return true;
}

// A 32-bit length and that many bytes in the device code page, taken as one item.
bool takeString(Bytes& rest, std::string& value) {
  if (rest.size() < 4) return false;
  const uint32_t length = littleEndian32(rest);
  if (rest.size() - 4 < length) return false;
  const Bytes text = rest.subspan(4, length);
  value = fromDeviceText(std::string(text.begin(), text.end()));
  rest = rest.subspan(4 + static_cast<std::size_t>(length));
  return true;
}

char32_t utf16Unit(Bytes bytes, std::size_t pos) {
  return static_cast<char32_t>(bytes[pos]) | static_cast<char32_t>(bytes[pos + 1]) << 8;
}

// UTF-16LE units up to the first zero unit; unpaired surrogates become U+FFFD.
std::string decodeUtf16Name(Bytes bytes) {
  std::vector<char32_t> codePoints;
  for (std::size_t pos = 0; pos + 1 < bytes.size(); pos += 2) {
    const char32_t unit = utf16Unit(bytes, pos);
    if (unit == 0) break;
    const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
    const bool trail = unit >= 0xDC00 && unit <= 0xDFFF;
    if (lead && pos + 3 < bytes.size()) {
      const char32_t next = utf16Unit(bytes, pos + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        codePoints.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        pos += 2;
        continue;
      }
    }
    codePoints.push_back(lead || trail ? kReplacementCharacter : unit);
  }
  return encodeUtf8(codePoints);
}

bool takeShortcutName(Bytes& rest, std::string& name) {
  Bytes item;
  if (!takeBytes(rest, CPresetInfo::kShortcutNameBytes, item)) return false;
  name = decodeUtf16Name(item);
  return true;
}

bool takePresets(Bytes& rest, CPresetInfo& info) {
  for (std::size_t i = 0; i < CPresetInfo::kPresetSlots; ++i) {
    if (!takeByte(rest, info.enabled[i]) || !takeString(rest, info.names[i]) ||
        !takeByte(rest, info.kept.firstPerPreset[i]) ||
        !takeByte(rest, info.kept.secondPerPreset[i])) {
      return false;
    }
  }
  return true;
}

bool takeMiddle(Bytes& rest, CPresetInfo& info) {
  return takeInt32(rest, info.showAll) && takeArray(rest, info.kept.block) &&
         takeInt32(rest, info.listStyle) && takeInt32(rest, info.kept.valueAfterListStyle) &&
         takeByte(rest, info.kept.byte) && takeInt32(rest, info.kept.values[0]) &&
         takeInt32(rest, info.kept.values[1]) && takeInt32(rest, info.kept.values[2]);
}

bool takeShortcuts(Bytes& rest, CPresetInfo& info) {
  for (PresetShortcut& shortcut : info.shortcuts) {
    if (!takeShortcutName(rest, shortcut.name) || !takeInt32(rest, shortcut.presetNumber)) {
      return false;
    }
  }
  return true;
}

// Stops at the first item that does not fit.
void decodeItems(Bytes rest, CPresetInfo& info) {
  if (takeInt32(rest, info.presetCount) && takePresets(rest, info) && takeMiddle(rest, info)) {
    takeShortcuts(rest, info);
  }
}

void applyPatrolValue(std::string_view headers, std::string_view name, int32_t& flag) {
  std::string value;
  if (!headerText(headers, name, value)) return;
  if (value == "enable") flag = 1;
  if (value == "disable") flag = 0;
}

}  // namespace

CPresetInfo decodePresetRecord(std::span<const uint8_t> body, CPresetInfo before) {
  decodeItems(body, before);
  return before;
}

PatrolFlags applyPatrolHeaders(std::string_view headers, PatrolFlags before) {
  // Both names are spelled as the recorders send them.
  applyPatrolValue(headers, "Camera-ContinusPatrol:", before.continuousPatrol);
  applyPatrolValue(headers, "Preset-ClearAllSuooprt:", before.clearAllSupport);
  return before;
}

}  // namespace pocketeye
