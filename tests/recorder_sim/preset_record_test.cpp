#include "preset_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/code_page.h"

namespace pocketeye::recorder_sim {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes zeros(std::size_t count) {
  return Bytes(count, 0);
}

Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t length) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

const Bytes kUnusedShortcut = zeros(64) + Bytes{0xFF, 0xFF, 0xFF, 0xFF};

class PresetRecordTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(setDeviceCodePage("CP1252")); }
};

TEST_F(PresetRecordTest, EncodesEveryFieldInWireOrder) {
  PresetConfig presets;
  presets.count = 2;
  presets.enabled[0] = 1;
  presets.enabled[1] = 7;
  presets.names[0] = "Door";
  presets.names[1] = "B\u00e9";
  presets.showAll = 1;
  presets.listStyle = 100;
  presets.shortcuts[0] = {"Up", 3};
  presets.shortcuts[1] = {"\u20ac\U0001F600", 0x01020304};

  const Bytes record = encodePresetRecord(presets);

  // count, then per preset: enabled byte, name length and code-page bytes, two kept bytes.
  const Bytes presetPart = Bytes{2, 0, 0, 0} +                               //
                           Bytes{1, 4, 0, 0, 0, 'D', 'o', 'o', 'r', 0, 0} +  //
                           Bytes{7, 2, 0, 0, 0, 'B', 0xE9, 0, 0};
  ASSERT_EQ(record.size(), 1315u);
  EXPECT_EQ(slice(record, 0, 24), presetPart);
  EXPECT_EQ(slice(record, 24, 210), zeros(210)) << "30 unset presets of 7 bytes each";
  EXPECT_EQ(slice(record, 234, 4), (Bytes{1, 0, 0, 0})) << "show all";
  EXPECT_EQ(slice(record, 238, 716), zeros(716)) << "kept block";
  EXPECT_EQ(slice(record, 954, 4), (Bytes{100, 0, 0, 0})) << "list style";
  EXPECT_EQ(slice(record, 958, 17), zeros(17)) << "kept value, byte and three values";
  const Bytes shortcuts = Bytes{'U', 0, 'p', 0} + zeros(60) + Bytes{3, 0, 0, 0} +
                          Bytes{0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE} + zeros(58) +
                          Bytes{4, 3, 2, 1} + kUnusedShortcut + kUnusedShortcut + kUnusedShortcut;
  EXPECT_EQ(slice(record, 975, 340), shortcuts);
}

TEST_F(PresetRecordTest, DefaultRecordListsNothingAndLeavesTheShortcutsUnused) {
  const Bytes record = encodePresetRecord(PresetConfig{});

  ASSERT_EQ(record.size(), 1309u) << "every name empty: 4 + 32 * 7 + 4 + 716 + 21 + 340";
  EXPECT_EQ(slice(record, 0, 969), zeros(969));
  EXPECT_EQ(slice(record, 969, 340), kUnusedShortcut + kUnusedShortcut + kUnusedShortcut +
                                         kUnusedShortcut + kUnusedShortcut);
}

}  // namespace
}  // namespace pocketeye::recorder_sim
