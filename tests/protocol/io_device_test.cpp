#include "protocol/io_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocketeye {
namespace {

using Names = std::vector<std::string>;

IoDeviceTexts texts(std::string names, std::string counts, std::string pinNames = "",
                    std::string access = "", std::string ids = "", std::string modules = "") {
  return {std::move(names),  std::move(counts), std::move(pinNames),
          std::move(access), std::move(ids),    std::move(modules)};
}

TEST(IoDeviceBuilderTest, ADeviceWithoutPinsTakesNoPartAndIsRemoved) {
  const auto devices =
      buildIoDevices(texts("DIO-A;DIO-B", "2:1;0:0", "Door:Window:Siren", "", "5:6:7", "3;4"), 1);
  ASSERT_EQ(devices.size(), 1u);
  const IoDevice& device = devices[0];
  EXPECT_EQ(device.name, "DIO-A");
  EXPECT_EQ(device.inputCount, 2);
  EXPECT_EQ(device.outputCount, 1);
  EXPECT_EQ(device.inputNames, (Names{"Door", "Window"}));
  EXPECT_EQ(device.outputNames, (Names{"Siren"}));
  EXPECT_EQ(device.inputPinIds, (Names{"5", "6"}));
  EXPECT_EQ(device.outputPinIds, (Names{"7"}));
  EXPECT_EQ(device.moduleId, 3u);
  EXPECT_EQ(device.inputEnable, kAllPins);
}

TEST(IoDeviceBuilderTest, PartsSkipTheDevicesWithoutPinsInTheMiddle) {
  const auto devices =
      buildIoDevices(texts("A;B\nC", "1:0;0:0;0:1", ";;a1;c1;", "", "10;30", "1;2;3"), 1);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].inputNames, (Names{"a1"}));
  EXPECT_EQ(devices[1].name, "C");
  EXPECT_EQ(devices[1].outputNames, (Names{"c1"}));
  EXPECT_EQ(devices[1].outputPinIds, (Names{"30"}));
  EXPECT_EQ(devices[1].moduleId, 3u) << "module IDs count every device, with pins or not";
}

TEST(IoDeviceBuilderTest, APartEndsAtItsEndEvenWhenNamesAreMissing) {
  const auto devices = buildIoDevices(texts("A", "3:2", "x::y"), 1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].inputNames, (Names{"x", "", "y"}));
  EXPECT_TRUE(devices[0].outputNames.empty());
}

struct AccessCase {
  const char* name;
  std::string access;
  int32_t ioControl;
  std::vector<uint32_t> masks;
};

class OutputAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(OutputAccessTest, GivesEachDeviceItsMask) {
  const auto devices =
      buildIoDevices(texts("A;B", "1:3;1:2", "", GetParam().access, "", ""), GetParam().ioControl);
  std::vector<uint32_t> masks;
  for (const IoDevice& device : devices)
    masks.push_back(device.outputAccessMask);
  EXPECT_EQ(masks, GetParam().masks);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, OutputAccessTest,
    ::testing::Values(AccessCase{"first_character_is_the_highest_bit", "101;11", 1, {5, 3}},
                      AccessCase{"empty_with_io_control_gives_all", "", 1, {kAllPins, kAllPins}},
                      AccessCase{"empty_without_io_control_gives_none", "", 0, {0, 0}},
                      AccessCase{"given_value_ignores_io_control", "1;0", 0, {1, 0}},
                      AccessCase{"surplus_devices_are_ignored", "1;1;1;1", 1, {1, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(IoDeviceBuilderTest, AccessMasksBelongToTheDevicesBeforeTheEmptyOnesAreRemoved) {
  const auto devices = buildIoDevices(texts("A;B;C", "0:1;0:0;0:1", "", "1;11;0"), 1);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].outputAccessMask, 1u);
  EXPECT_EQ(devices[1].outputAccessMask, 0u) << "the second part went to the removed device";
}

TEST(IoDeviceBuilderTest, CountsPastTheMasksDropTheExtraPins) {
  std::string pinNames;
  for (int i = 0; i < 40; ++i)
    pinNames += "in" + std::to_string(i) + ":";
  pinNames += "out0";
  const auto devices = buildIoDevices(texts("A", "40:1", pinNames), 1);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].inputCount, kMaxPinsPerDirection);
  ASSERT_EQ(devices[0].inputNames.size(), 32u);
  EXPECT_EQ(devices[0].inputNames.back(), "in31");
  EXPECT_EQ(devices[0].outputNames, (Names{"out0"})) << "the output name follows all 40 inputs";
  EXPECT_EQ(buildPinLists(devices).inputs.size(), 32u);
}

TEST(IoDeviceBuilderTest, UnreadableOrNegativeCountsCountAsNone) {
  const auto devices = buildIoDevices(texts("A;B;C;D", "x;-3:2;2;1:x", "b1;c1:c2;d1"), 1);
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].name, "B");
  EXPECT_EQ(devices[0].inputCount, 0);
  EXPECT_EQ(devices[0].outputCount, 2);
  EXPECT_EQ(devices[0].outputNames, (Names{"b1"}));
  EXPECT_EQ(devices[1].inputNames, (Names{"c1", "c2"}));
  EXPECT_EQ(devices[2].inputCount, 1);
  EXPECT_EQ(devices[2].outputCount, 0);
}

IoDevice deviceWithPins(int32_t inputs, int32_t outputs) {
  IoDevice device;
  device.inputCount = inputs;
  device.outputCount = outputs;
  for (int32_t i = 0; i < inputs; ++i) {
    device.inputNames.push_back("in" + std::to_string(i));
    device.inputPinIds.push_back(std::to_string(100 + i));
  }
  for (int32_t i = 0; i < outputs; ++i)
    device.outputNames.push_back("out" + std::to_string(i));
  return device;
}

TEST(PinListBuilderTest, PinsSitAtTheSetBitsOfTheEnableMask) {
  IoDevice device = deviceWithPins(2, 1);
  device.inputEnable = 0x0A;
  device.inputStatus = 0x08;
  device.outputStatus = 0x01;
  const PinLists lists = buildPinLists({deviceWithPins(1, 0), device});
  ASSERT_EQ(lists.inputs.size(), 3u);
  const IoPin& second = lists.inputs[1];
  const IoPin& third = lists.inputs[2];
  EXPECT_EQ(second.deviceIndex, 1);
  EXPECT_EQ(second.pinNumber, 1);
  EXPECT_EQ(second.name, "in0");
  EXPECT_EQ(second.pinId, 100);
  EXPECT_EQ(second.state, 0);
  EXPECT_EQ(third.pinNumber, 3);
  EXPECT_EQ(third.name, "in1");
  EXPECT_NE(third.state, 0);
  ASSERT_EQ(lists.outputs.size(), 1u);
  EXPECT_EQ(lists.outputs[0].pinNumber, 0);
  EXPECT_EQ(lists.outputs[0].pinId, -1) << "a pin without an ID text";
  EXPECT_NE(lists.outputs[0].state, 0);
}

TEST(PinListBuilderTest, AtConnectPinsAreNumberedInOrderAndOff) {
  const PinLists lists = buildPinLists({deviceWithPins(3, 2)});
  ASSERT_EQ(lists.inputs.size(), 3u);
  ASSERT_EQ(lists.outputs.size(), 2u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lists.inputs[static_cast<std::size_t>(i)].pinNumber, i);
    EXPECT_EQ(lists.inputs[static_cast<std::size_t>(i)].state, 0);
  }
}

TEST(PinListBuilderTest, PinsPastTheLastEnabledBitAreNotListed) {
  IoDevice device = deviceWithPins(3, 0);
  device.inputEnable = 0x80000000u;
  device.inputStatus = 0x80000000u;
  const PinLists lists = buildPinLists({device});
  ASSERT_EQ(lists.inputs.size(), 1u);
  EXPECT_EQ(lists.inputs[0].pinNumber, 31);
  EXPECT_NE(lists.inputs[0].state, 0);
}

TEST(PinStateHeadersTest, AMissingHeaderLeavesItsMask) {
  IoDevice device;
  device.outputStatus = 0x30;
  const PinMasks masks = applyPinStateHeaders(
      "Input-Status: 5\r\nInput-Enable: 7\r\nOutput-Enable: 4294967295\r\n", device);
  EXPECT_EQ(device.inputStatus, 5u);
  EXPECT_EQ(device.outputStatus, 0x30u);
  EXPECT_EQ(device.inputEnable, 7u);
  EXPECT_EQ(masks.inputStatus, 5u);
  EXPECT_EQ(masks.outputStatus, 0x30u);
  EXPECT_EQ(masks.inputEnable, 7u);
  EXPECT_EQ(masks.outputEnable, kAllPins);
}

}  // namespace
}  // namespace pocketeye
