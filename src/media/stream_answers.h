#pragma once

#include <cstdint>
#include <string_view>

#include "media/stream_description.h"

namespace pocketeye {

class ByteSource;

// The parts of the stream requests' answers that come from the recorder, as pure readers so
// that they can be checked on any bytes.

// The description a DESCRIBE answer's body holds, read from the source after its header
// block (status 200). Throws ProtocolError when Content-Length is outside 1 to 100 bytes,
// SocketError when the body does not come.
StreamDescription readDescribedStream(ByteSource& source, std::string_view headers);

// What a SETUP answer's header block comes to: kResultOk for status 200,
// kResultStreamUnavailable without a status (or a status of 0, which would read as success
// with no media connection behind it), otherwise the recorder's status.
int32_t setupResult(std::string_view headers);

// The stream session number of a SETUP answer ("Session:"); 0 without one.
uint32_t setupSessionNumber(std::string_view headers);

}  // namespace pocketeye
