// Builds the camera list from arbitrary login answers, in both forms and merged into a list that
// already holds cameras, then gives the cameras profiles from the bytes after the header block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/code_page.h"
#include "fuzz_bytes.h"
#include "protocol/camera_list.h"
#include "protocol/login.h"
#include "protocol/session_controller.h"
#include "protocol/stream_profile.h"

namespace {

using namespace pocketeye;

constexpr const char* kSessionUrl = "zasp://192.0.2.1/";

CSessionController& owner() {
  static CSessionController controller("00000000-0000-0000-0000-000000000000");
  return controller;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  auto answer = fuzz::answerFrom(data, size);
  if (!answer) return 0;
  ServerDescription description;
  // The cameras come from what was read, whether the answer was whole or not.
  static_cast<void>(readLoginAnswer(answer->rest, answer->headers, description));
  CCameraList cameras(owner());
  for (int round = 0; round < 2; ++round) {
    cameras.mergeVersion1(description, kSessionUrl);
    cameras.mergeVersion2(description);
  }
  const std::string rest(reinterpret_cast<const char*>(data) + (size - answer->rest.remaining()),
                         answer->rest.remaining());
  if (const auto devices = parseProfiles(fromDeviceText(rest))) {
    cameras.assignProfiles(*devices, kSessionUrl);
  }
  for (std::size_t index = 0; index < cameras.size(); ++index) {
    if (cameras.at(index) == nullptr) __builtin_trap();
    cameras.at(index)->selectProfile("Minimum", 0);
  }
  return 0;
}
