#include "io_device_headers.h"

#include <functional>

namespace pocketeye::recorder_sim {

namespace {

constexpr char kDeviceSeparator = ';';
constexpr char kPinSeparator = ':';

using PinText = std::function<std::string(const IoPinConfig&)>;

std::string joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

std::string pinList(const std::vector<IoPinConfig>& pins, const PinText& text) {
  std::vector<std::string> parts;
  for (const IoPinConfig& pin : pins)
    parts.push_back(text(pin));
  return joined(parts, kPinSeparator);
}

// The client skips a device without pins when it takes these parts, so such a device has none.
std::string pinParts(const std::vector<IoDeviceConfig>& devices, const PinText& text) {
  std::vector<std::string> parts;
  for (const IoDeviceConfig& device : devices) {
    if (device.inputs.empty() && device.outputs.empty()) continue;
    parts.push_back(pinList(device.inputs, text) + kPinSeparator + pinList(device.outputs, text));
  }
  return joined(parts, kDeviceSeparator);
}

std::string accessDigits(const IoDeviceConfig& device) {
  std::string digits;
  for (auto output = device.outputs.rbegin(); output != device.outputs.rend(); ++output)
    digits += output->access ? '1' : '0';
  return digits;
}

std::string deviceParts(const std::vector<IoDeviceConfig>& devices,
                        const std::function<std::string(const IoDeviceConfig&)>& text) {
  std::vector<std::string> parts;
  for (const IoDeviceConfig& device : devices)
    parts.push_back(text(device));
  return joined(parts, kDeviceSeparator);
}

}  // namespace

IoDeviceHeaders IoDeviceHeaders::describe(const std::vector<IoDeviceConfig>& devices) {
  IoDeviceHeaders headers;
  headers.deviceCount = devices.size();
  headers.deviceName = deviceParts(devices, [](const IoDeviceConfig& d) { return d.name; });
  headers.pinNumber = deviceParts(devices, [](const IoDeviceConfig& d) {
    return std::to_string(d.inputs.size()) + kPinSeparator + std::to_string(d.outputs.size());
  });
  headers.pinName = pinParts(devices, [](const IoPinConfig& pin) { return pin.name; });
  headers.pinDoAccess = deviceParts(devices, accessDigits);
  headers.deviceId =
      pinParts(devices, [](const IoPinConfig& pin) { return std::to_string(pin.pinId); });
  headers.moduleId =
      deviceParts(devices, [](const IoDeviceConfig& d) { return std::to_string(d.moduleId); });
  return headers;
}

}  // namespace pocketeye::recorder_sim
