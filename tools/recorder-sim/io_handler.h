#pragma once

#include <cstddef>
#include <optional>

#include "io_device_states.h"
#include "recorder_config.h"
#include "request_context.h"

namespace pocketeye::recorder_sim {

// QUERYIODEV, QUERYPINSTATE and FORCEOUTPUT over the configured I/O devices.
class IoHandler {
 public:
  explicit IoHandler(const RecorderConfig& config) : config_(config), states_(config.ioDevices) {}

  void handleQueryDevices(RequestContext& context) const;
  void handleQueryPinState(RequestContext& context) const;
  void handleForceOutput(RequestContext& context);

 private:
  // The device that Device-Name and Module-ID select, or nothing after answering a refusal.
  std::optional<std::size_t> selectedDevice(RequestContext& context) const;
  // The status a switch of this bit gets from the configuration.
  int32_t switchStatus(const IoDeviceConfig& device, uint32_t bit) const;

  const RecorderConfig& config_;
  IoDeviceStates states_;
};

}  // namespace pocketeye::recorder_sim
