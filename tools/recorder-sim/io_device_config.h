#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pocketeye::recorder_sim {

struct IoPinConfig {
  static constexpr int32_t kSwitched = 200;

  std::string name;
  uint32_t pinId = 0;
  // Outputs only: whether the user may switch it, and the status a switch is answered with.
  bool access = true;
  int32_t forceStatus = kSwitched;
};

// How the inputs change: the input mask steps through the masks, one step per period, from the
// moment the recorder started, and starts over after the last.
struct InputPattern {
  uint32_t periodMs = 1000;
  std::vector<uint32_t> masks{0};

  uint32_t maskAt(uint64_t elapsedMs) const;
};

// An I/O module with its input and output pins; pins are numbered by the set bits of the
// enable masks, from bit 0 up.
struct IoDeviceConfig {
  static constexpr std::size_t kMaxPins = 160;
  static constexpr int32_t kSwitched = 200;

  std::string name;
  uint32_t moduleId = 0;
  std::vector<IoPinConfig> inputs;
  std::vector<IoPinConfig> outputs;
  uint32_t inputEnable = 0;
  uint32_t outputEnable = 0;
  uint32_t outputStatus = 0;  // before the first switch
  InputPattern inputPattern;
  // Anything but 200 refuses every switch of this device's outputs with this status.
  int32_t forceOutputStatus = kSwitched;

  // The output that this mask bit switches; nothing when no output has the bit.
  const IoPinConfig* outputWithBit(uint32_t bit) const;
};

IoDeviceConfig readIoDeviceConfig(const nlohmann::json& value, const std::string& path);

}  // namespace pocketeye::recorder_sim
