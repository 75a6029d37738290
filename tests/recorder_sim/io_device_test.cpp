#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io_device_config.h"
#include "io_device_headers.h"

namespace pocketeye::recorder_sim {
namespace {

IoPinConfig pin(std::string name, uint32_t pinId, bool access = true) {
  IoPinConfig config;
  config.name = std::move(name);
  config.pinId = pinId;
  config.access = access;
  return config;
}

IoDeviceConfig device(std::string name, uint32_t moduleId, std::vector<IoPinConfig> inputs,
                      std::vector<IoPinConfig> outputs) {
  IoDeviceConfig config;
  config.name = std::move(name);
  config.moduleId = moduleId;
  config.inputs = std::move(inputs);
  config.outputs = std::move(outputs);
  return config;
}

// The client's reading of Pin-DO-Access: each digit shifts the device's mask up by one.
std::vector<uint32_t> clientAccessMasks(const std::string& text) {
  std::vector<uint32_t> masks{0};
  for (char c : text) {
    if (c == ';')
      masks.push_back(0);
    else
      masks.back() = static_cast<uint32_t>(c - '0') | (masks.back() << 1);
  }
  return masks;
}

TEST(IoDeviceHeadersTest, DescribesTwoDevicesPartByPart) {
  const std::vector<IoDeviceConfig> devices{
      device("Box A", 7, {pin("Door", 11), pin("Motion", 12)},
             {pin("Siren", 21), pin("Lamp", 22, false), pin("Horn", 23, false)}),
      device("Gate", 9, {}, {pin("Relay", 31), pin("Barrier", 32)})};

  const IoDeviceHeaders headers = IoDeviceHeaders::describe(devices);

  EXPECT_EQ(headers.deviceCount, 2u);
  EXPECT_EQ(headers.deviceName, "Box A;Gate");
  EXPECT_EQ(headers.pinNumber, "2:3;0:2");
  EXPECT_EQ(headers.pinName, "Door:Motion:Siren:Lamp:Horn;:Relay:Barrier");
  EXPECT_EQ(headers.deviceId, "11:12:21:22:23;:31:32");
  EXPECT_EQ(headers.moduleId, "7;9");
  EXPECT_EQ(headers.pinDoAccess, "001;11");
  EXPECT_EQ(clientAccessMasks(headers.pinDoAccess), (std::vector<uint32_t>{0b001, 0b11}))
      << "bit k of the client's mask is the k-th output";
}

TEST(IoDeviceHeadersTest, ADeviceWithoutPinsHasNoNamePartButKeepsItsOtherParts) {
  const std::vector<IoDeviceConfig> devices{device("Empty", 1, {}, {}),
                                            device("Box", 2, {pin("In", 5)}, {})};

  const IoDeviceHeaders headers = IoDeviceHeaders::describe(devices);

  EXPECT_EQ(headers.pinNumber, "0:0;1:0");
  EXPECT_EQ(headers.pinName, "In:");
  EXPECT_EQ(headers.deviceId, "5:");
  EXPECT_EQ(headers.pinDoAccess, ";");
  EXPECT_EQ(headers.moduleId, "1;2");
}

TEST(IoDeviceConfigTest, OutputsTakeTheSetBitsOfTheEnableMaskInOrder) {
  IoDeviceConfig config = device("Box", 1, {}, {pin("P", 1), pin("Q", 2)});
  config.outputEnable = 0b1010;
  const std::pair<uint32_t, const char*> cases[] = {
      {0, nullptr}, {1, "P"}, {2, nullptr}, {3, "Q"}, {4, nullptr}, {31, nullptr}, {40, nullptr}};
  for (const auto& [bit, name] : cases) {
    SCOPED_TRACE(bit);
    const IoPinConfig* output = config.outputWithBit(bit);
    if (name == nullptr)
      EXPECT_EQ(output, nullptr);
    else
      EXPECT_EQ(output == nullptr ? "<none>" : output->name, name);
  }
}

TEST(IoDeviceConfigTest, InputPatternStepsOncePerPeriodAndStartsOver) {
  const InputPattern pattern{1000, {1, 2, 4}};
  const std::pair<uint64_t, uint32_t> cases[] = {{0, 1},    {999, 1},  {1000, 2},
                                                 {2999, 4}, {3000, 1}, {3'000'000'001'000, 2}};
  for (const auto& [elapsed, mask] : cases)
    EXPECT_EQ(pattern.maskAt(elapsed), mask) << elapsed;
}

}  // namespace
}  // namespace pocketeye::recorder_sim
