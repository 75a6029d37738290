#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <netinet/in.h>

#include "base/outcome.h"
#include "net/byte_source.h"
#include "net/wake_signal.h"

namespace pocketeye {

// One TCP/IPv4 connection with an owning flag. Every operation that can fail says why in its
// Outcome; a failed connect leaves the object without a handle. Every wait also ends when the
// thread's CCancelScope is signalled. Used by one thread at a time.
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

  // Without a time-out of its own: it ends when the system gives up on the connection. A
  // failure names its step ("connect to 192.0.2.10:5150", "resolve recorder.example").
  Outcome<void> connectBlocking(const std::string& host, uint16_t port);
  Outcome<void> connectTimed(const std::string& host, uint16_t port, uint32_t timeoutMs);

  // Sends every byte within timeoutMs for the whole buffer: a peer that stops reading fails the
  // send (ETIMEDOUT) instead of holding the thread, and so does the thread's CCancelScope.
  Outcome<void> sendAll(std::span<const uint8_t> bytes, uint32_t timeoutMs = kSendTimeoutMs);
  Outcome<void> sendAll(std::string_view bytes, uint32_t timeoutMs = kSendTimeoutMs);
  // Converts UTF-8 text to the device code page and sends it.
  Outcome<void> sendText(std::string_view text, uint32_t timeoutMs = kSendTimeoutMs);

  // True when data, a close or an error is pending within timeoutMs.
  bool waitReadable(uint32_t timeoutMs);
  // Waits without a time limit; true when data, a close or an error is pending, false when the
  // wake signal came first or there is no socket.
  bool waitReadableOrWoken(const WakeSignal& wake);
  // Fills the buffer; the time-out applies to each wait separately.
  Outcome<void> receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) override;
  // What has come, at least one byte and at most the buffer, waiting as receiveExact waits for
  // each part; the number of bytes.
  Outcome<std::size_t> receiveSome(std::span<uint8_t> buffer, uint32_t timeoutMs);

  // The handle stays in place but is no longer closed by this object.
  int detach();
  void attach(int handle);
  // Closes an owned handle; a detached one is only forgotten.
  void close();

  int handle() const { return handle_; }
  bool isOpen() const { return handle_ != kNoHandle; }
  bool isOwning() const { return owning_; }

 private:
  Outcome<void> connectUsing(const std::string& host, uint16_t port,
                             std::optional<uint32_t> timeoutMs);
  // Until the socket takes more bytes; fails when the deadline passes or a stop comes first.
  Outcome<void> waitForRoom(std::chrono::steady_clock::time_point deadline, uint32_t timeoutMs);
  void adopt(int handle);

  int handle_ = kNoHandle;
  bool owning_ = false;
};

}  // namespace pocketeye
