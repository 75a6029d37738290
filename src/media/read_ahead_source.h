#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/byte_source.h"

namespace pocketeye {

class CTcpSocket;

// A connection read ahead: each read from the socket takes what has come, up to kCapacity, so
// that a media packet's length word, header and payload, which mostly arrive together, cost one
// read instead of three. Larger reads go straight into their destination. The time-out applies
// to each wait, as the socket's own.
class CReadAheadSource : public ByteSource {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  // The socket must outlive the source.
  explicit CReadAheadSource(CTcpSocket& socket);

  Outcome<void> receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) override;
  // Bytes have come that nobody has read yet: the next packet may start without a wait.
  bool holdsBytes() const { return start_ < end_; }

 private:
  CTcpSocket& socket_;
  std::vector<uint8_t> bytes_;
  std::size_t start_ = 0;  // the first byte not read yet
  std::size_t end_ = 0;    // past the last byte that came
};

}  // namespace pocketeye
