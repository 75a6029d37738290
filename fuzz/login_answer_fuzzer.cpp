// Reads arbitrary bytes as the answer to USERLOGIN: the status and version forms, the camera
// headers of both forms, the time-zone block after the header block, the Petrel names.
#include <cstddef>
#include <cstdint>

#include "fuzz_bytes.h"
#include "protocol/login.h"
#include "protocol/result_codes.h"
#include "protocol/server_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace pocketeye;
  auto answer = fuzz::answerFrom(data, size);
  if (!answer) return 0;
  ServerDescription description;
  // A broken answer leaves what was read, which must be usable below.
  const Outcome<void> login = readLoginAnswer(answer->rest, answer->headers, description);
  if ((loginResult(login) == kResultOk) != login.ok()) __builtin_trap();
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
