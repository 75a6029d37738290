#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "io_device_config.h"

namespace pocketeye::recorder_sim {

// The pin states of the I/O devices: inputs follow each device's pattern from the moment this
// object is made, outputs hold what the last switch set. Connections ask from their threads.
class IoDeviceStates {
 public:
  struct Masks {
    uint32_t inputStatus = 0;
    uint32_t outputStatus = 0;
    uint32_t inputEnable = 0;
    uint32_t outputEnable = 0;
  };

  explicit IoDeviceStates(const std::vector<IoDeviceConfig>& devices);

  // The position of the device with this name and module ID.
  std::optional<std::size_t> find(std::string_view name, uint32_t moduleId) const;
  Masks masks(std::size_t device) const;
  // Sets or clears one bit of the device's output status; returns the new status.
  uint32_t switchOutput(std::size_t device, uint32_t bit, bool on);

 private:
  const std::vector<IoDeviceConfig>& devices_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  mutable Mutex mutex_;
  std::vector<uint32_t> outputStatus_ GUARDED_BY(mutex_);  // one per device
};

}  // namespace pocketeye::recorder_sim
