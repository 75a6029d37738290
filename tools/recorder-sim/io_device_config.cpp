#include "io_device_config.h"

#include "config_reading.h"

namespace pocketeye::recorder_sim {

namespace {

using namespace config;

constexpr uint32_t kMaskBits = 32;

// The name lists of the device description are split at these.
std::string pinNameValue(const json& value, const std::string& path) {
  std::string name = textValue(value, path);
  if (name.empty() || name.find_first_of(":;") != std::string::npos)
    fail(path, "expected a name without ':' or ';'");
  return name;
}

std::string deviceNameValue(const json& value, const std::string& path) {
  std::string name = textValue(value, path);
  if (name.empty() || name.find(';') != std::string::npos)
    fail(path, "expected a name without ';'");
  return name;
}

IoPinConfig pinValue(const json& value, const std::string& path, bool output) {
  requireObject(value, path);
  if (output)
    requireKnownKeys(value, path, {"name", "pinId", "access", "forceStatus"});
  else
    requireKnownKeys(value, path, {"name", "pinId"});
  IoPinConfig pin;
  pin.name = pinNameValue(requiredMember(value, path, "name"), memberPath(path, "name"));
  pin.pinId =
      integerValue<uint32_t>(requiredMember(value, path, "pinId"), memberPath(path, "pinId"));
  assignIfPresent(value, path, "access", pin.access, flagValue);
  assignIfPresent(value, path, "forceStatus", pin.forceStatus, statusValue);
  return pin;
}

std::vector<IoPinConfig> pinListValue(const json& value, const std::string& path, bool output) {
  auto pins = listValue<IoPinConfig>(value, path, [output](const json& v, const std::string& p) {
    return pinValue(v, p, output);
  });
  if (pins.size() > IoDeviceConfig::kMaxPins)
    fail(path, "expected at most " + std::to_string(IoDeviceConfig::kMaxPins) + " pins");
  return pins;
}

InputPattern inputPatternValue(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path, {"periodMs", "masks"});
  InputPattern pattern;
  optionalMember(value, path, "periodMs", [&](const json& v, const std::string& p) {
    pattern.periodMs = integerValue<uint32_t>(v, p, 1, std::numeric_limits<uint32_t>::max());
  });
  pattern.masks = listValue<uint32_t>(requiredMember(value, path, "masks"),
                                      memberPath(path, "masks"), fullRangeInteger<uint32_t>);
  if (pattern.masks.empty()) fail(memberPath(path, "masks"), "expected at least one mask");
  return pattern;
}

// Every pin in use: the low bits, one per pin (the masks have room for 32).
uint32_t lowBits(std::size_t pins) {
  return pins >= kMaskBits ? ~0u : (1u << pins) - 1u;
}

}  // namespace

uint32_t InputPattern::maskAt(uint64_t elapsedMs) const {
  return masks[static_cast<std::size_t>((elapsedMs / periodMs) % masks.size())];
}

const IoPinConfig* IoDeviceConfig::outputWithBit(uint32_t bit) const {
  std::size_t position = 0;
  for (uint32_t candidate = 0; candidate < kMaskBits && position < outputs.size(); ++candidate) {
    if ((outputEnable & (1u << candidate)) == 0) continue;
    if (candidate == bit) return &outputs[position];
    ++position;
  }
  return nullptr;
}

IoDeviceConfig readIoDeviceConfig(const json& value, const std::string& path) {
  requireObject(value, path);
  requireKnownKeys(value, path,
                   {"name", "moduleId", "inputs", "outputs", "inputEnable", "outputEnable",
                    "outputStatus", "inputPattern", "forceOutputStatus"});
  IoDeviceConfig device;
  device.name = deviceNameValue(requiredMember(value, path, "name"), memberPath(path, "name"));
  assignIfPresent(value, path, "moduleId", device.moduleId, fullRangeInteger<uint32_t>);
  optionalMember(value, path, "inputs", [&](const json& v, const std::string& p) {
    device.inputs = pinListValue(v, p, false);
  });
  optionalMember(value, path, "outputs", [&](const json& v, const std::string& p) {
    device.outputs = pinListValue(v, p, true);
  });
  device.inputEnable = lowBits(device.inputs.size());
  device.outputEnable = lowBits(device.outputs.size());
  assignIfPresent(value, path, "inputEnable", device.inputEnable, fullRangeInteger<uint32_t>);
  assignIfPresent(value, path, "outputEnable", device.outputEnable, fullRangeInteger<uint32_t>);
  assignIfPresent(value, path, "outputStatus", device.outputStatus, fullRangeInteger<uint32_t>);
  assignIfPresent(value, path, "inputPattern", device.inputPattern, inputPatternValue);
  assignIfPresent(value, path, "forceOutputStatus", device.forceOutputStatus, statusValue);
  return device;
}

}  // namespace pocketeye::recorder_sim
