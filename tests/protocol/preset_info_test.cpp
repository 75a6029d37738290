#include "protocol/preset_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pocketeye {
namespace {

std::string le32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
  return bytes;
}

std::string wireString(const std::string& deviceBytes) {
  return le32(static_cast<int32_t>(deviceBytes.size())) + deviceBytes;
}

// 64 bytes of UTF-16LE: the units, then zero units.
std::string utf16Name(const std::vector<char16_t>& units) {
  std::string bytes;
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  bytes.resize(CPresetInfo::kShortcutNameBytes, '\0');
  return bytes;
}

// A record whose every field differs from a fresh one.
CPresetInfo oldRecord() {
  CPresetInfo info;
  info.presetCount = -7;
  info.enabled.fill(0xEE);
  info.names.fill("old");
  info.showAll = -7;
  info.listStyle = -7;
  info.shortcuts.fill({"old", -7});
  info.kept.firstPerPreset.fill(0xEE);
  info.kept.secondPerPreset.fill(0xEE);
  info.kept.block.fill(0xEE);
  info.kept.valueAfterListStyle = -7;
  info.kept.byte = 0xEE;
  info.kept.values.fill(-7);
  return info;
}

// One item of the wire record: its bytes and whether a decoded record holds its new value or
// still the old one.
struct Item {
  std::string label;
  std::string bytes;
  std::function<bool(const CPresetInfo&)> isNew;
  std::function<bool(const CPresetInfo&)> isOld;
};

template <typename Field, typename Value>
Item item(std::string label, std::string bytes, Field field, Value newValue, Value oldValue) {
  return {std::move(label), std::move(bytes),
          [=](const CPresetInfo& info) { return field(info) == newValue; },
          [=](const CPresetInfo& info) { return field(info) == oldValue; }};
}

void appendPresetItems(std::vector<Item>& items) {
  for (std::size_t i = 0; i < CPresetInfo::kPresetSlots; ++i) {
    const auto enabled = static_cast<uint8_t>(i % 2);
    // Appended: GCC 12 at -O3 warns falsely (-Wrestrict, -Wstringop-overflow) on "literal" + a
    // temporary string.
    const std::string name = std::string("P").append(std::to_string(i));
    const auto first = static_cast<uint8_t>(i);
    const auto second = static_cast<uint8_t>(100 + i);
    const std::string n = std::to_string(i);
    items.push_back(item(
        "enabled " + n, std::string(1, static_cast<char>(enabled)),
        [i](const CPresetInfo& p) { return p.enabled[i]; }, enabled, uint8_t{0xEE}));
    items.push_back(item(
        "name " + n, wireString(name), [i](const CPresetInfo& p) { return p.names[i]; }, name,
        std::string("old")));
    items.push_back(item(
        "first kept " + n, std::string(1, static_cast<char>(first)),
        [i](const CPresetInfo& p) { return p.kept.firstPerPreset[i]; }, first, uint8_t{0xEE}));
    items.push_back(item(
        "second kept " + n, std::string(1, static_cast<char>(second)),
        [i](const CPresetInfo& p) { return p.kept.secondPerPreset[i]; }, second, uint8_t{0xEE}));
  }
}

void appendMiddleItems(std::vector<Item>& items) {
  using Block = std::array<uint8_t, CPresetInfo::kKeptBlockBytes>;
  Block block{};
  block.fill(0x5A);
  Block oldBlock{};
  oldBlock.fill(0xEE);
  items.push_back(item(
      "show all", le32(1), [](const CPresetInfo& p) { return p.showAll; }, 1, -7));
  items.push_back(item(
      "kept block", std::string(block.begin(), block.end()),
      [](const CPresetInfo& p) { return p.kept.block; }, block, oldBlock));
  items.push_back(item(
      "list style", le32(100), [](const CPresetInfo& p) { return p.listStyle; }, 100, -7));
  items.push_back(item(
      "kept value", le32(41), [](const CPresetInfo& p) { return p.kept.valueAfterListStyle; }, 41,
      -7));
  items.push_back(item(
      "kept byte", "\x42", [](const CPresetInfo& p) { return p.kept.byte; }, uint8_t{0x42},
      uint8_t{0xEE}));
  for (std::size_t k = 0; k < 3; ++k) {
    const auto value = static_cast<int32_t>(43 + k);
    items.push_back(item(
        "kept value " + std::to_string(k), le32(value),
        [k](const CPresetInfo& p) { return p.kept.values[k]; }, value, -7));
  }
}

void appendShortcutItems(std::vector<Item>& items) {
  for (std::size_t s = 0; s < CPresetInfo::kShortcutSlots; ++s) {
    // Appended: GCC 12 at -O3 warns falsely (-Wrestrict, -Wstringop-overflow) on "literal" + a
    // temporary string.
    const std::string name = std::string("S").append(std::to_string(s));
    const auto number = static_cast<int32_t>(20 + s);
    items.push_back(item(
        "shortcut name " + std::to_string(s), utf16Name({u'S', static_cast<char16_t>(u'0' + s)}),
        [s](const CPresetInfo& p) { return p.shortcuts[s].name; }, name, std::string("old")));
    items.push_back(item(
        "shortcut number " + std::to_string(s), le32(number),
        [s](const CPresetInfo& p) { return p.shortcuts[s].presetNumber; }, number, -7));
  }
}

std::vector<Item> wholeRecord() {
  std::vector<Item> items;
  items.push_back(item(
      "preset count", le32(12), [](const CPresetInfo& p) { return p.presetCount; }, 12, -7));
  appendPresetItems(items);
  appendMiddleItems(items);
  appendShortcutItems(items);
  return items;
}

CPresetInfo decode(const std::string& body, const CPresetInfo& before) {
  return decodePresetRecord(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()),
                            before);
}

void expectReachedExactly(const std::vector<Item>& items, std::size_t reached,
                          const CPresetInfo& decoded, const std::string& cut) {
  for (std::size_t j = 0; j < items.size(); ++j) {
    if (j < reached) {
      EXPECT_TRUE(items[j].isNew(decoded)) << items[j].label << " not taken, " << cut;
    } else {
      EXPECT_TRUE(items[j].isOld(decoded)) << items[j].label << " changed, " << cut;
    }
  }
}

TEST(PresetRecordTest, CutAtEveryItemBoundaryTakesExactlyTheItemsBeforeIt) {
  const std::vector<Item> items = wholeRecord();
  std::string body;
  for (std::size_t k = 0; k <= items.size(); ++k) {
    expectReachedExactly(items, k, decode(body, oldRecord()),
                         "cut before item " + std::to_string(k));
    if (k == items.size()) break;
    // Everything of the next item but its last byte: still not taken.
    const std::string partial = body + items[k].bytes.substr(0, items[k].bytes.size() - 1);
    expectReachedExactly(items, k, decode(partial, oldRecord()), "cut inside " + items[k].label);
    body += items[k].bytes;
  }
}

TEST(PresetRecordTest, BytesPastTheRecordAreIgnored) {
  std::string body;
  for (const Item& part : wholeRecord())
    body += part.bytes;
  const CPresetInfo decoded = decode(body + "trailing", oldRecord());
  expectReachedExactly(wholeRecord(), wholeRecord().size(), decoded, "whole record");
}

TEST(PresetRecordTest, ANameLongerThanTheBodyStopsTheDecoding) {
  for (const int32_t length : {4, 0x7FFFFFFF, -1}) {
    const std::string body = le32(3) + "\x01" + le32(length) + "abc";
    const CPresetInfo decoded = decode(body, oldRecord());
    EXPECT_EQ(decoded.presetCount, 3);
    EXPECT_EQ(decoded.enabled[0], 1);
    EXPECT_EQ(decoded.names[0], "old") << "length " << length;
  }
}

TEST(PresetRecordTest, NamesAreDecodedFromTheirCodePages) {
  const std::string body =
      le32(1) + "\x01" + wireString("Caf\xe9") + std::string(2, '\0') + "\x01" + wireString("");
  const CPresetInfo decoded = decode(body, oldRecord());
  EXPECT_EQ(decoded.names[0], "Caf\u00e9") << "preset names are in the device code page";
  EXPECT_EQ(decoded.names[1], "");
}

struct ShortcutNameCase {
  const char* name;
  std::vector<char16_t> units;
  std::string expected;
};

class ShortcutNameTest : public ::testing::TestWithParam<ShortcutNameCase> {};

TEST_P(ShortcutNameTest, IsUtf16UpToTheFirstZeroUnit) {
  std::string body = le32(0);
  for (std::size_t i = 0; i < CPresetInfo::kPresetSlots; ++i)
    body += std::string(1, '\0') + wireString("") + std::string(2, '\0');
  body += le32(0) + std::string(CPresetInfo::kKeptBlockBytes, '\0') + le32(0) + le32(0) +
          std::string(1, '\0') + le32(0) + le32(0) + le32(0);
  body += utf16Name(GetParam().units) + le32(9);
  const CPresetInfo decoded = decode(body, CPresetInfo());
  EXPECT_EQ(decoded.shortcuts[0].name, GetParam().expected);
  EXPECT_EQ(decoded.shortcuts[0].presetNumber, 9);
  EXPECT_EQ(decoded.shortcuts[1].presetNumber, PresetShortcut::kUnused);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShortcutNameTest,
    ::testing::Values(ShortcutNameCase{"stops_at_zero", {u'G', u'a', 0, u'x'}, "Ga"},
                      ShortcutNameCase{"all_32_units", std::vector<char16_t>(32, u'z'),
                                       std::string(32, 'z')},
                      ShortcutNameCase{"non_ascii", {u'T', 0x00FC, u'r'}, "T\u00fcr"},
                      ShortcutNameCase{"surrogate_pair", {0xD83D, 0xDCF7}, "\U0001F4F7"},
                      ShortcutNameCase{"unpaired_surrogate", {0xDC00, u'a'}, "\uFFFDa"},
                      ShortcutNameCase{"lone_leads", std::vector<char16_t>(32, 0xD800),
                                       [] {
                                         std::string s;
                                         for (int i = 0; i < 32; ++i)
                                           s += "\uFFFD";
                                         return s;
                                       }()}),
    [](const auto& row) { return std::string(row.param.name); });

struct PatrolCase {
  const char* name;
  std::string headers;
  int32_t continuousPatrol;
  int32_t clearAllSupport;
};

class PatrolHeaderTest : public ::testing::TestWithParam<PatrolCase> {};

TEST_P(PatrolHeaderTest, OnlyTheExactWordsChangeAFlag) {
  const PatrolFlags flags = applyPatrolHeaders(GetParam().headers, PatrolFlags{5, 5});
  EXPECT_EQ(flags.continuousPatrol, GetParam().continuousPatrol);
  EXPECT_EQ(flags.clearAllSupport, GetParam().clearAllSupport);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PatrolHeaderTest,
    ::testing::Values(
        PatrolCase{"enable_and_disable",
                   "Camera-ContinusPatrol: enable\r\nPreset-ClearAllSuooprt: disable\r\n", 1, 0},
        PatrolCase{"disable_and_enable",
                   "Camera-ContinusPatrol:disable\r\nPreset-ClearAllSuooprt:   enable\r\n", 0, 1},
        PatrolCase{"other_case_is_left", "Camera-ContinusPatrol: Enable\r\n", 5, 5},
        PatrolCase{"trailing_space_is_left", "Camera-ContinusPatrol: enable \r\n", 5, 5},
        PatrolCase{"missing_headers", "Other: enable\r\n", 5, 5},
        PatrolCase{"correct_spelling_is_not_the_header",
                   "Camera-ContinuousPatrol: enable\r\nPreset-ClearAllSupport: enable\r\n", 5, 5}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pocketeye
