#include "media/read_ahead_source.h"

#include <algorithm>

#include "net/tcp_socket.h"

namespace pocketeye {

CReadAheadSource::CReadAheadSource(CTcpSocket& socket) : socket_(socket), bytes_(kCapacity) {}

Outcome<void> CReadAheadSource::receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) {
  while (!buffer.empty()) {
    if (!holdsBytes()) {
      if (buffer.size() >= kCapacity) return socket_.receiveExact(buffer, timeoutMs);
      const Outcome<std::size_t> received = socket_.receiveSome(bytes_, timeoutMs);
      if (!received) return received.failure();
      start_ = 0;
      end_ = *received;
    }
    const std::size_t taken = std::min(buffer.size(), end_ - start_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start_), taken, buffer.begin());
    start_ += taken;
    buffer = buffer.subspan(taken);
  }
  return {};
}

}  // namespace pocketeye
