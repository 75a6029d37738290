#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "io_device_config.h"

namespace pocketeye::recorder_sim {

// The header values of a QUERYIODEV answer: one part per device, parts separated by ";".
struct IoDeviceHeaders {
  std::size_t deviceCount = 0;
  std::string deviceName;
  // "inputs:outputs" per device.
  std::string pinNumber;
  // The input names joined by ":", one ":", the output names joined by ":"; a device without
  // pins has no part.
  std::string pinName;
  // Per device one digit per output, the last output first, so that the first digit lands in
  // the highest bit of the mask the client builds.
  std::string pinDoAccess;
  // The pin IDs in the layout of pinName.
  std::string deviceId;
  std::string moduleId;

  static IoDeviceHeaders describe(const std::vector<IoDeviceConfig>& devices);
};

}  // namespace pocketeye::recorder_sim
