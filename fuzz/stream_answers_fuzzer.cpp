// Reads arbitrary bytes as the answers to DESCRIBE (the description in its body) and SETUP (its
// result and stream session number).
#include <cstddef>
#include <cstdint>

#include "fuzz_bytes.h"
#include "media/stream_answers.h"
#include "media/stream_decoder.h"
#include "media/stream_requests.h"
#include "protocol/request_failure.h"
#include "protocol/result_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace pocketeye;
  auto answer = fuzz::answerFrom(data, size);
  if (!answer) return 0;
  const int32_t result = setupResult(answer->headers);
  if (result == 200) __builtin_trap();  // 200 is success, reported as kResultOk
  setupSessionNumber(answer->headers);
  statusFailure("SETUP", answer->headers, requests::kSetup.versionToken,
                answerStatus(answer->headers, requests::kSetup.versionToken));
  try {
    const StreamDescription description = readDescribedStream(answer->rest, answer->headers);
    if (description.length == 0 || description.length > StreamDescription::kMaxBytes) {
      __builtin_trap();
    }
    description.codecTag();
    description.width();
    description.height();
    makeStreamDecoder(description.view(), 0);
  } catch (const std::exception&) {
    // Not a description; DESCRIBE fails.
  }
  return 0;
}
