#include "preset_record.h"

#include <string_view>

#include "base/code_page.h"
#include "utf16_units.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr std::size_t kKeptBlockBytes = 716;
constexpr std::size_t kKeptValuesAfterListStyle = 1;
constexpr std::size_t kKeptValuesAfterKeptByte = 3;

class RecordWriter {
 public:
  void int32(int32_t value) { uint32(static_cast<uint32_t>(value)); }

  void uint32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
  }

  void byte(uint8_t value) { bytes_.push_back(value); }
  void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  void string(std::string_view utf8) {
    const std::string device = toDeviceText(utf8);
    uint32(static_cast<uint32_t>(device.size()));
    bytes_.insert(bytes_.end(), device.begin(), device.end());
  }

  // A fixed field of UTF-16LE units, zero-padded.
  void utf16Field(std::string_view utf8, std::size_t units) {
    std::u16string text = utf16Units(utf8);
    text.resize(units);
    for (char16_t unit : text) {
      bytes_.push_back(static_cast<uint8_t>(unit));
      bytes_.push_back(static_cast<uint8_t>(unit >> 8));
    }
  }

  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

void writePresets(RecordWriter& writer, const PresetConfig& presets) {
  for (std::size_t i = 0; i < PresetConfig::kPresets; ++i) {
    writer.byte(presets.enabled[i]);
    writer.string(presets.names[i]);
    // One kept byte from each of the two per-preset arrays.
    writer.zeros(2);
  }
}

void writeShortcuts(RecordWriter& writer, const PresetConfig& presets) {
  for (const PresetShortcut& shortcut : presets.shortcuts) {
    writer.utf16Field(shortcut.name, PresetConfig::kShortcutNameUnits);
    writer.int32(shortcut.preset);
  }
}

}  // namespace

std::vector<uint8_t> encodePresetRecord(const PresetConfig& presets) {
  RecordWriter writer;
  writer.int32(presets.count);
  writePresets(writer, presets);
  writer.int32(presets.showAll);
  writer.zeros(kKeptBlockBytes);
  writer.int32(presets.listStyle);
  writer.zeros(4 * kKeptValuesAfterListStyle);
  writer.zeros(1);
  writer.zeros(4 * kKeptValuesAfterKeptByte);
  writeShortcuts(writer, presets);
  return writer.take();
}

}  // namespace pocketeye::recorder_sim
