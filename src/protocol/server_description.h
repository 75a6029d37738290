#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/time_zone_record.h"

namespace pocketeye {

// What one login reports. The caller sets the defaults (the time-zone record to its own); a
// header missing from the answer leaves its field as it was.
struct ServerDescription {
  std::string serverType;
  int32_t userValid = 0;
  uint32_t sessionNumber = 0;

  // Version 1 answers: lists packed into one header value each.
  std::string channelNumbersText;
  std::string cameraNamesText;
  std::string cameraModelsText;
  std::string cameraPtzText;
  std::string cameraIdText;

  // Version 2 answers: one entry per camera in each list.
  int32_t cameraCount = 0;
  std::vector<int32_t> channelNumbers;
  std::vector<uint32_t> cameraIds;
  std::vector<int32_t> cameraTypes;
  std::vector<std::string> cameraNames;
  std::vector<std::string> cameraModels;
  std::vector<bool> cameraPtz;

  uint32_t hasTextSession = 0;
  int32_t allowedChannels = 256;
  int32_t ioControl = 1;
  int32_t emap = 1;
  std::string version;
  TimeZoneRecord timeZone{};
};

}  // namespace pocketeye
