#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pocketeye {

// The four pin masks are 32 bits wide: a device has at most this many inputs and outputs.
inline constexpr int32_t kMaxPinsPerDirection = 32;
inline constexpr uint32_t kAllPins = 0xFFFFFFFFu;

// A digital I/O module of the recorder. Pins are numbered 0 to 31 in the masks.
struct IoDevice {
  std::string name;  // sent back as Device-Name
  int32_t inputCount = 0;
  int32_t outputCount = 0;
  std::vector<std::string> inputNames;
  std::vector<std::string> outputNames;
  std::vector<std::string> inputPinIds;  // one decimal ID text per pin
  std::vector<std::string> outputPinIds;
  uint32_t outputAccessMask = 0;  // bit k: the user may switch the k-th output
  uint32_t inputStatus = 0;
  uint32_t outputStatus = 0;
  uint32_t inputEnable = kAllPins;
  uint32_t outputEnable = kAllPins;
  uint32_t moduleId = 0;  // sent back as Module-ID
};

// One input or output as the I/O page lists it.
struct IoPin {
  int32_t deviceIndex = 0;
  int32_t pinId = -1;
  int32_t pinNumber = 0;  // bit number in the device's masks
  std::string name;
  int32_t state = 0;  // non-zero: active (input) or on (output)
};

struct PinLists {
  std::vector<IoPin> inputs;
  std::vector<IoPin> outputs;
};

// The four masks of a pin-state answer, in the order the caller gets them.
struct PinMasks {
  uint32_t inputStatus = 0;
  uint32_t outputStatus = 0;
  uint32_t inputEnable = 0;
  uint32_t outputEnable = 0;
};

// The six header values of a QUERYIODEV answer.
struct IoDeviceTexts {
  std::string deviceNames;
  std::string pinNumbers;
  std::string pinNames;
  std::string outputAccess;
  std::string deviceIds;
  std::string moduleIds;
};

// The six texts of a QUERYIODEV answer's header block; a missing header gives an empty text.
IoDeviceTexts ioDeviceTextsFrom(std::string_view headers);

// The device list the texts describe. An empty access text gives every device every output
// when ioControl is not 0. Counts past kMaxPinsPerDirection drop the extra pins; a negative
// count counts as none; devices with neither inputs nor outputs are left out.
std::vector<IoDevice> buildIoDevices(const IoDeviceTexts& texts, int32_t ioControl);

// The flattened pins of the devices: the j-th pin of a device sits at the j-th set bit of its
// enable mask. A pin past the last set bit is not in use and is not listed.
PinLists buildPinLists(const std::vector<IoDevice>& devices);

// Takes the masks a QUERYPINSTATE answer carries into the device (a missing header leaves its
// mask) and returns the device's masks.
PinMasks applyPinStateHeaders(std::string_view headers, IoDevice& device);

}  // namespace pocketeye
