#include "net/byte_reader.h"

#include <algorithm>

#include "net/socket_error.h"

namespace pocketeye {

Outcome<void> CByteReader::receiveExact(std::span<uint8_t> buffer, uint32_t /*timeoutMs*/) {
  // A closed connection reports nothing of a part it delivered: the position moves all the
  // same, as the bytes were taken off the connection.
  const std::size_t taken = std::min(buffer.size(), remaining());
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), taken, buffer.begin());
  position_ += taken;
  if (taken < buffer.size()) return socket_failure::closedByPeer();
  return {};
}

}  // namespace pocketeye
