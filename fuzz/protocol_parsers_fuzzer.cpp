// Feeds arbitrary bytes through the parsers of answer bodies and headers: the preset record,
// the profile text and the I/O device texts with the pin lists built from them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/code_page.h"
#include "protocol/io_device.h"
#include "protocol/preset_info.h"
#include "protocol/stream_profile.h"

namespace {

using namespace pocketeye;

// The six texts, separated by zero bytes; the missing ones stay empty.
IoDeviceTexts splitIntoTexts(std::string_view text) {
  std::vector<std::string> parts(6);
  std::size_t part = 0;
  for (const char c : text) {
    if (c == '\0') {
      if (++part == parts.size()) break;
    } else {
      parts[part].push_back(c);
    }
  }
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

void buildDevicesAndPins(std::string_view bytes) {
  const IoDeviceTexts texts = splitIntoTexts(fromDeviceText(bytes));
  for (const int32_t ioControl : {0, 1}) {
    std::vector<IoDevice> devices = buildIoDevices(texts, ioControl);
    if (!devices.empty()) applyPinStateHeaders(texts.pinNames, devices.front());
    buildPinLists(devices);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> body(data, size);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CPresetInfo presets = decodePresetRecord(body, CPresetInfo());
  applyPatrolHeaders(bytes, PatrolFlags());
  decodePresetRecord(body, presets);
  parseProfiles(fromDeviceText(bytes));
  buildDevicesAndPins(bytes);
  return 0;
}
