// Reads arbitrary bytes as a control request's answer: the status under either version token,
// the body under every request's rule, then what each request makes of it (preset record and
// patrol headers, profile text, I/O device texts and pin states).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/code_page.h"
#include "fuzz_bytes.h"
#include "protocol/control_client.h"
#include "protocol/io_device.h"
#include "protocol/preset_info.h"
#include "protocol/stream_profile.h"

namespace {

using namespace pocketeye;

// The body under the rule, read from a fresh copy of what followed the header block.
std::optional<std::vector<uint8_t>> bodyOf(const fuzz::Answer& answer, const BodyRule& rule) {
  CByteReader rest = answer.rest;
  Outcome<std::vector<uint8_t>> body = readAnswerBody(rest, answer.headers, rule);
  if (!body) return std::nullopt;
  if (body->size() > rule.maxBytes) __builtin_trap();
  return std::move(*body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto answer = fuzz::answerFrom(data, size);
  if (!answer) return 0;
  answerStatus(answer->headers, kVersion1Token);
  answerStatus(answer->headers, kVersion2Token);
  bodyOf(*answer, kSnapshotBody);
  if (const auto record = bodyOf(*answer, kPresetRecordBody)) {
    decodePresetRecord(*record, CPresetInfo());
    applyPatrolHeaders(answer->headers, PatrolFlags());
  }
  if (const auto text = bodyOf(*answer, kProfileTextBody)) {
    parseProfiles(fromDeviceText(std::string(text->begin(), text->end())));
  }
  for (const int32_t ioControl : {0, 1}) {
    std::vector<IoDevice> devices = buildIoDevices(ioDeviceTextsFrom(answer->headers), ioControl);
    for (IoDevice& device : devices)
      applyPinStateHeaders(answer->headers, device);
    buildPinLists(devices);
  }
  return 0;
}
