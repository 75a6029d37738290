#include "io_device_states.h"

#include <algorithm>

#include "base/mutex_lock.h"

namespace pocketeye::recorder_sim {

IoDeviceStates::IoDeviceStates(const std::vector<IoDeviceConfig>& devices) : devices_(devices) {
  for (const IoDeviceConfig& device : devices)
    outputStatus_.push_back(device.outputStatus);
}

std::optional<std::size_t> IoDeviceStates::find(std::string_view name, uint32_t moduleId) const {
  const auto found =
      std::find_if(devices_.begin(), devices_.end(), [&](const IoDeviceConfig& device) {
        return device.name == name && device.moduleId == moduleId;
      });
  if (found == devices_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - devices_.begin());
}

IoDeviceStates::Masks IoDeviceStates::masks(std::size_t device) const {
  const IoDeviceConfig& config = devices_[device];
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  MutexLock lock(mutex_);
  return {config.inputPattern.maskAt(static_cast<uint64_t>(elapsed.count())), outputStatus_[device],
          config.inputEnable, config.outputEnable};
}

uint32_t IoDeviceStates::switchOutput(std::size_t device, uint32_t bit, bool on) {
  MutexLock lock(mutex_);
  uint32_t& status = outputStatus_[device];
  status = on ? (status | (1u << bit)) : (status & ~(1u << bit));
  return status;
}

}  // namespace pocketeye::recorder_sim
