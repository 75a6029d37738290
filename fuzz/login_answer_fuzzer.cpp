// Reads arbitrary bytes as the answer to USERLOGIN: the status and version forms, the camera
// headers of both forms, the time-zone block after the header block, the Petrel names.
#include <cstddef>
#include <cstdint>

#include "fuzz_bytes.h"
#include "protocol/login.h"
#include "protocol/server_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace pocketeye;
  auto answer = fuzz::answerFrom(data, size);
  if (!answer) return 0;
  ServerDescription description;
  try {
    const LoginAnswer login = readLoginAnswer(answer->rest, answer->headers, description);
    if (login.result == kResultOk && login.failure != Failure{}) __builtin_trap();
  } catch (const std::exception&) {
    // A broken answer; what was read stays, and must be usable below.
  }
  const bool sameLength = description.cameraIds.size() == description.channelNumbers.size() &&
                          description.cameraTypes.size() == description.channelNumbers.size() &&
                          description.cameraNames.size() == description.channelNumbers.size() &&
                          description.cameraModels.size() == description.channelNumbers.size() &&
                          description.cameraPtz.size() == description.channelNumbers.size();
  if (!sameLength) __builtin_trap();
  ServerVersion version;
  version.setFrom(description.serverType, description.version);
  version.atLeast32();
  return 0;
}
