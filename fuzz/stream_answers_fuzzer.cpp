// Reads arbitrary bytes as the answers to DESCRIBE (the description in its body) and SETUP (its
// result and stream session number).
#include <cstddef>
#include <cstdint>

#include "fuzz_bytes.h"
#include "media/stream_answers.h"
#include "media/stream_decoder.h"
#include "media/stream_requests.h"
#include "protocol/result_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace pocketeye;
  auto answer = fuzz::answerFrom(data, size);
  if (!answer) return 0;
  const Outcome<uint32_t> setUp = readSetupAnswer(answer->headers);
  const int32_t result = streamResult(setUp ? Outcome<void>() : Outcome<void>(setUp.failure()));
  if (result == 200) __builtin_trap();  // 200 is success, reported as kResultOk
  if ((result == kResultOk) != setUp.ok()) __builtin_trap();
  const Outcome<StreamDescription> description = readDescribedStream(answer->rest, answer->headers);
  // Not a description: DESCRIBE fails.
  if (!description) return 0;
  if (description->length == 0 || description->length > StreamDescription::kMaxBytes) {
    __builtin_trap();
  }
  description->codecTag();
  description->width();
  description->height();
  makeStreamDecoder(description->view(), 0);
  return 0;
}
