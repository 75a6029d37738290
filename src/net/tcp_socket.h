#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <netinet/in.h>

#include "base/failure.h"
#include "net/byte_source.h"
#include "net/wake_signal.h"

namespace pocketeye {

// One TCP/IPv4 connection with an owning flag. Connect failures leave the object without a
// handle and say why in connectFailure(); send and receive failures throw SocketError. Every
// wait also ends when the thread's CCancelScope is signalled. Used by one thread at a time.
class CTcpSocket : public ByteSource {
 public:
  static constexpr int kNoHandle = -1;
  // Requests and answers are a few hundred bytes that the peer's buffers take at once; this
  // long without room means it stopped reading.
  static constexpr uint32_t kSendTimeoutMs = 5000;

  CTcpSocket() = default;
  ~CTcpSocket() override;
  CTcpSocket(const CTcpSocket&) = delete;
  CTcpSocket& operator=(const CTcpSocket&) = delete;

  // A dotted IPv4 address is used as it is; anything else goes to the resolver (IPv4 only).
  static std::optional<in_addr> resolve(const std::string& host);

  // Without a time-out of its own: it ends when the system gives up on the connection.
  void connectBlocking(const std::string& host, uint16_t port);
  void connectTimed(const std::string& host, uint16_t port, uint32_t timeoutMs);
  // Why the last connect left no handle ("connect to 192.0.2.10:5150: connection refused");
  // empty after one that succeeded.
  const Failure& connectFailure() const { return connectFailure_; }

  // Sends every byte within timeoutMs for the whole buffer: a peer that stops reading fails the
  // send (ETIMEDOUT) instead of holding the thread, and so does the thread's CCancelScope.
  void sendAll(std::span<const uint8_t> bytes, uint32_t timeoutMs = kSendTimeoutMs);
  void sendAll(std::string_view bytes, uint32_t timeoutMs = kSendTimeoutMs);
  // Converts UTF-8 text to the device code page and sends it.
  void sendText(std::string_view text, uint32_t timeoutMs = kSendTimeoutMs);

  // True when data, a close or an error is pending within timeoutMs.
  bool waitReadable(uint32_t timeoutMs);
  // Waits without a time limit; true when data, a close or an error is pending, false when the
  // wake signal came first or there is no socket.
  bool waitReadableOrWoken(const WakeSignal& wake);
  // Fills the buffer; the time-out applies to each wait separately.
  void receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) override;
  // What has come, at least one byte and at most the buffer, waiting as receiveExact waits for
  // each part; the number of bytes.
  std::size_t receiveSome(std::span<uint8_t> buffer, uint32_t timeoutMs);

  // The handle stays in place but is no longer closed by this object.
  int detach();
  void attach(int handle);
  // Closes an owned handle; a detached one is only forgotten.
  void close();

  int handle() const { return handle_; }
  bool isOpen() const { return handle_ != kNoHandle; }
  bool isOwning() const { return owning_; }

 private:
  void connectUsing(const std::string& host, uint16_t port, std::optional<uint32_t> timeoutMs);
  // Until the socket takes more bytes; throws when the deadline passes or a stop comes first.
  void waitForRoom(std::chrono::steady_clock::time_point deadline, uint32_t timeoutMs);
  void adopt(int handle);

  int handle_ = kNoHandle;
  bool owning_ = false;
  Failure connectFailure_;
};

}  // namespace pocketeye
