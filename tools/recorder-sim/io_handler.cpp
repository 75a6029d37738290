#include "io_handler.h"

#include "io_device_headers.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int32_t kStatusOk = 200;
constexpr int32_t kBadRequest = 400;
constexpr int32_t kForbidden = 403;
constexpr int32_t kNotFound = 404;

// Output-Status: 1 switches on, 0 off.
std::optional<bool> requestedState(const ZaspRequest& request) {
  const auto state = request.numberHeader("Output-Status");
  if (!state || *state > 1) return std::nullopt;
  return *state == 1;
}

}  // namespace

void IoHandler::handleQueryDevices(RequestContext& context) const {
  const IoDeviceHeaders headers = IoDeviceHeaders::describe(config_.ioDevices);
  ZaspAnswer answer(context.request().version(), kStatusOk);
  answer.add("Device-Count", static_cast<int64_t>(headers.deviceCount));
  if (headers.deviceCount > 0) {
    answer.add("Device-Name", headers.deviceName);
    answer.add("Pin-Number", headers.pinNumber);
    answer.add("Pin-Name", headers.pinName);
    answer.add("Pin-DO-Access", headers.pinDoAccess);
    answer.add("Device-ID", headers.deviceId);
    answer.add("Module-ID", headers.moduleId);
  }
  context.answer(answer);
}

void IoHandler::handleQueryPinState(RequestContext& context) const {
  const auto device = selectedDevice(context);
  if (!device) return;
  const IoDeviceStates::Masks masks = states_.masks(*device);
  ZaspAnswer answer(context.request().version(), kStatusOk);
  answer.add("Input-Status", masks.inputStatus);
  answer.add("Output-Status", masks.outputStatus);
  answer.add("Input-Enable", masks.inputEnable);
  answer.add("Output-Enable", masks.outputEnable);
  context.answer(answer);
}

void IoHandler::handleForceOutput(RequestContext& context) {
  const auto device = selectedDevice(context);
  if (!device) return;
  const ZaspRequest& request = context.request();
  const auto bit = request.numberHeader("Output-Pin");
  const auto on = requestedState(request);
  const int32_t status = bit && on ? switchStatus(config_.ioDevices[*device], *bit) : kBadRequest;
  if (status != kStatusOk) return context.answer(ZaspAnswer(request.version(), status));
  const uint32_t outputs = states_.switchOutput(*device, *bit, *on);
  context.answer(ZaspAnswer(request.version(), kStatusOk), {{"outputStatus", outputs}});
}

std::optional<std::size_t> IoHandler::selectedDevice(RequestContext& context) const {
  const ZaspRequest& request = context.request();
  const auto name = request.header("Device-Name");
  const auto moduleId = request.numberHeader("Module-ID");
  if (!name || !moduleId) {
    context.answer(ZaspAnswer(request.version(), kBadRequest));
    return std::nullopt;
  }
  const auto device = states_.find(*name, *moduleId);
  if (!device) context.answer(ZaspAnswer(request.version(), kNotFound));
  return device;
}

int32_t IoHandler::switchStatus(const IoDeviceConfig& device, uint32_t bit) const {
  if (device.forceOutputStatus != kStatusOk) return device.forceOutputStatus;
  const IoPinConfig* output = device.outputWithBit(bit);
  if (output == nullptr) return kBadRequest;
  if (!output->access) return kForbidden;
  return output->forceStatus;
}

}  // namespace pocketeye::recorder_sim
