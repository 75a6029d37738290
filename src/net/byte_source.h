#pragma once

#include <cstdint>
#include <span>

#include "base/outcome.h"

namespace pocketeye {

// Where the bytes of an answer come from: a connection, or bytes already in memory. The
// readers of the protocol's answers take one, so that they are the same code on a socket and
// in a fuzzer.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Fills the buffer; the time-out applies to each wait for more bytes separately. Fails when
  // the bytes do not come (time-out, close, error).
  virtual Outcome<void> receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) = 0;
};

}  // namespace pocketeye
