#include "protocol/io_device.h"

#include <algorithm>

#include "base/utf8.h"
#include "protocol/framing.h"
#include "protocol/packed_list.h"

namespace pocketeye {

namespace {

constexpr std::string_view kDeviceSeparators = ";\n";
constexpr char32_t kAccessDeviceSeparator = ';';

// Unlike the device parts, the names inside a part keep their empty entries.
std::vector<std::string_view> splitNames(std::string_view part) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  for (std::size_t colon = part.find(':'); colon != std::string_view::npos;
       colon = part.find(':', start)) {
    names.push_back(part.substr(start, colon - start));
    start = colon + 1;
  }
  names.push_back(part.substr(start));
  return names;
}

bool hasPins(const IoDevice& device) {
  return device.inputCount > 0 || device.outputCount > 0;
}

// "%d:%d" in the manner of sscanf: a count that does not parse stays 0.
void readPinCounts(std::string_view part, IoDevice& device) {
  std::size_t consumed = 0;
  const auto inputs = parseDecimalInt(part, &consumed);
  if (!inputs) return;
  device.inputCount = std::max(*inputs, 0);
  part.remove_prefix(consumed);
  if (part.empty() || part.front() != ':') return;
  device.outputCount = std::max(parseDecimalInt(part.substr(1)).value_or(0), 0);
}

// Input texts first, then output texts, as many of each as the device has pins.
void splitPinTexts(std::string_view part, const IoDevice& device, std::vector<std::string>& inputs,
                   std::vector<std::string>& outputs) {
  const std::vector<std::string_view> names = splitNames(part);
  const std::size_t inputEnd = std::min(names.size(), static_cast<std::size_t>(device.inputCount));
  const std::size_t outputEnd =
      inputEnd + std::min(names.size() - inputEnd, static_cast<std::size_t>(device.outputCount));
  inputs.assign(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(inputEnd));
  outputs.assign(names.begin() + static_cast<std::ptrdiff_t>(inputEnd),
                 names.begin() + static_cast<std::ptrdiff_t>(outputEnd));
}

// Parts go to the devices that have pins, in order; a device without pins takes none.
template <typename Apply>
void distributeToDevicesWithPins(std::string_view text, std::vector<IoDevice>& devices,
                                 Apply apply) {
  const std::vector<std::string_view> parts = splitPackedList(text, kDeviceSeparators);
  auto part = parts.begin();
  for (IoDevice& device : devices) {
    if (part == parts.end()) return;
    if (hasPins(device)) apply(*part++, device);
  }
}

// The first character ends up in the highest bit used.
void readOutputAccess(std::string_view text, int32_t ioControl, std::vector<IoDevice>& devices) {
  if (text.empty()) {
    if (ioControl == 0) return;
    for (IoDevice& device : devices)
      device.outputAccessMask = kAllPins;
    return;
  }
  std::size_t current = 0;
  for (const char32_t c : decodeUtf8(text)) {
    if (c == kAccessDeviceSeparator) {
      ++current;
    } else if (current < devices.size()) {
      uint32_t& mask = devices[current].outputAccessMask;
      mask = (static_cast<uint32_t>(c) - static_cast<uint32_t>('0')) | (mask << 1);
    }
  }
}

void dropPinsPastTheMasks(IoDevice& device) {
  device.inputCount = std::min(device.inputCount, kMaxPinsPerDirection);
  device.outputCount = std::min(device.outputCount, kMaxPinsPerDirection);
  const auto inputs = static_cast<std::size_t>(device.inputCount);
  const auto outputs = static_cast<std::size_t>(device.outputCount);
  device.inputNames.resize(std::min(device.inputNames.size(), inputs));
  device.inputPinIds.resize(std::min(device.inputPinIds.size(), inputs));
  device.outputNames.resize(std::min(device.outputNames.size(), outputs));
  device.outputPinIds.resize(std::min(device.outputPinIds.size(), outputs));
}

std::vector<int32_t> setBits(uint32_t mask) {
  std::vector<int32_t> bits;
  for (int32_t bit = 0; bit < kMaxPinsPerDirection; ++bit) {
    if ((mask & (1u << bit)) != 0) bits.push_back(bit);
  }
  return bits;
}

// One direction of a device, as buildPinLists reads it.
struct PinSide {
  int32_t count;
  uint32_t enable;
  uint32_t status;
  const std::vector<std::string>& names;
  const std::vector<std::string>& ids;
};

PinSide inputSide(const IoDevice& d) {
  return {d.inputCount, d.inputEnable, d.inputStatus, d.inputNames, d.inputPinIds};
}

PinSide outputSide(const IoDevice& d) {
  return {d.outputCount, d.outputEnable, d.outputStatus, d.outputNames, d.outputPinIds};
}

void appendPins(int32_t deviceIndex, const PinSide& side, std::vector<IoPin>& pins) {
  const std::vector<int32_t> bits = setBits(side.enable);
  const std::size_t listed =
      std::min(bits.size(), static_cast<std::size_t>(std::max(side.count, 0)));
  for (std::size_t j = 0; j < listed; ++j) {
    IoPin pin;
    pin.deviceIndex = deviceIndex;
    pin.pinNumber = bits[j];
    if (j < side.names.size()) pin.name = side.names[j];
    if (j < side.ids.size()) pin.pinId = parseDecimalInt(side.ids[j]).value_or(-1);
    pin.state = static_cast<int32_t>(side.status & (1u << bits[j]));
    pins.push_back(std::move(pin));
  }
}

}  // namespace

IoDeviceTexts ioDeviceTextsFrom(std::string_view headers) {
  IoDeviceTexts texts;
  headerText(headers, "Device-Name:", texts.deviceNames);
  headerText(headers, "Pin-Number:", texts.pinNumbers);
  headerText(headers, "Pin-Name:", texts.pinNames);
  headerText(headers, "Pin-DO-Access:", texts.outputAccess);
  headerText(headers, "Device-ID:", texts.deviceIds);
  headerText(headers, "Module-ID:", texts.moduleIds);
  return texts;
}

std::vector<IoDevice> buildIoDevices(const IoDeviceTexts& texts, int32_t ioControl) {
  std::vector<IoDevice> devices;
  for (const std::string_view name : splitPackedList(texts.deviceNames, kDeviceSeparators)) {
    devices.emplace_back().name = std::string(name);
  }
  const auto counts = splitPackedList(texts.pinNumbers, kDeviceSeparators);
  for (std::size_t i = 0; i < std::min(counts.size(), devices.size()); ++i) {
    readPinCounts(counts[i], devices[i]);
  }
  distributeToDevicesWithPins(texts.pinNames, devices, [](std::string_view part, IoDevice& d) {
    splitPinTexts(part, d, d.inputNames, d.outputNames);
  });
  distributeToDevicesWithPins(texts.deviceIds, devices, [](std::string_view part, IoDevice& d) {
    splitPinTexts(part, d, d.inputPinIds, d.outputPinIds);
  });
  const auto modules = splitPackedList(texts.moduleIds, kDeviceSeparators);
  for (std::size_t i = 0; i < std::min(modules.size(), devices.size()); ++i) {
    devices[i].moduleId = parseDecimalUInt(modules[i]).value_or(0);
  }
  readOutputAccess(texts.outputAccess, ioControl, devices);
  std::erase_if(devices, [](const IoDevice& device) { return !hasPins(device); });
  for (IoDevice& device : devices)
    dropPinsPastTheMasks(device);
  return devices;
}

PinLists buildPinLists(const std::vector<IoDevice>& devices) {
  PinLists lists;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    appendPins(index, inputSide(devices[i]), lists.inputs);
    appendPins(index, outputSide(devices[i]), lists.outputs);
  }
  return lists;
}

PinMasks applyPinStateHeaders(std::string_view headers, IoDevice& device) {
  headerUInt(headers, "Input-Status:", device.inputStatus);
  headerUInt(headers, "Output-Status:", device.outputStatus);
  headerUInt(headers, "Input-Enable:", device.inputEnable);
  headerUInt(headers, "Output-Enable:", device.outputEnable);
  return {device.inputStatus, device.outputStatus, device.inputEnable, device.outputEnable};
}

}  // namespace pocketeye
