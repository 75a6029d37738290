#pragma once

#include <cstdint>
#include <string_view>

#include "base/outcome.h"
#include "media/stream_description.h"

namespace pocketeye {

class ByteSource;

// The parts of the stream requests' answers that come from the recorder, as pure readers so
// that they can be checked on any bytes.

// The description a DESCRIBE answer's body holds, read from the source after its header
// block (status 200). Fails as a broken answer when Content-Length is outside 1 to 100 bytes,
// and when the body does not come.
Outcome<StreamDescription> readDescribedStream(ByteSource& source, std::string_view headers);

// What a SETUP answer's header block comes to: for status 200 the stream session number
// ("Session:"; 0 without one), otherwise why the set-up failed.
Outcome<uint32_t> readSetupAnswer(std::string_view headers);

// The result code of a stream's open, from its cause: kResultOk; kResultNoConnection when
// DESCRIBE failed or nothing was sent (no decoder takes the description); the recorder's
// status when it refused SETUP; kResultStreamUnavailable for anything else (a SETUP without a
// connection or a readable answer, or with a status of 0, which would read as success with no
// media connection behind it).
int32_t streamResult(const Outcome<void>& opened);

}  // namespace pocketeye
