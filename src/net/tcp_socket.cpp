#include "net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <span>

#include "base/code_page.h"
#include "base/log.h"
#include "base/translation.h"
#include "net/cancel_scope.h"
#include "net/socket_error.h"

namespace pocketeye {

namespace {

constexpr std::string_view kLogTag = "net";
constexpr int kNoLimit = -1;

// Waits for the entries' events, without limit for kNoLimit; the number of ready entries, 0 on
// a time-out, -1 on an error (errno set).
int pollEntries(std::span<pollfd> entries, int timeoutMs) {
  int result = 0;
  do {
    result = ::poll(entries.data(), entries.size(), timeoutMs);
  } while (result < 0 && errno == EINTR);
  return result;
}

enum class WaitOutcome { kReady, kTimedOut, kCancelled, kFailed };

// Waits for the events on the handle, or for the thread's cancel handle; on kFailed errno says
// why.
WaitOutcome waitFor(int handle, short events, int timeoutMs) {
  // poll ignores an entry whose descriptor is negative: outside a cancel scope only the
  // socket counts.
  std::array<pollfd, 2> entries{{{handle, events, 0}, {CCancelScope::currentHandle(), POLLIN, 0}}};
  const int result = pollEntries(entries, timeoutMs);
  if (result < 0) return WaitOutcome::kFailed;
  if (entries[1].revents != 0) return WaitOutcome::kCancelled;
  return result == 0 ? WaitOutcome::kTimedOut : WaitOutcome::kReady;
}

int timeoutOf(uint32_t timeoutMs) {
  return static_cast<int>(timeoutMs);
}

bool setBlocking(int handle, bool blocking) {
  const int flags = ::fcntl(handle, F_GETFL);
  if (flags < 0) return false;
  const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return ::fcntl(handle, F_SETFL, wanted) == 0;
}

int connectError(int handle) {
  int error = 0;
  socklen_t length = sizeof(error);
  if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

// A non-blocking connect and a wait for writability, so that a stop can end the wait; a
// refused connection shows at once in SO_ERROR. The failure's step is the caller's to name.
Outcome<void> connectWithin(int handle, const sockaddr_in& target,
                            std::optional<uint32_t> timeoutMs) {
  if (!setBlocking(handle, false)) return socket_failure::ofError(errno);
  if (::connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return socket_failure::ofError(errno);
    switch (waitFor(handle, POLLOUT, timeoutMs ? timeoutOf(*timeoutMs) : kNoLimit)) {
      case WaitOutcome::kCancelled:
        return socket_failure::cancelled();
      case WaitOutcome::kTimedOut:
        return socket_failure::ofError(ETIMEDOUT,
                                       trf("no answer within {0}", durationText(*timeoutMs)));
      case WaitOutcome::kFailed:
        return socket_failure::ofError(errno);
      case WaitOutcome::kReady:
        break;
    }
    if (const int error = connectError(handle); error != 0) return socket_failure::ofError(error);
  }
  if (!setBlocking(handle, true)) return socket_failure::ofError(errno);
  return {};
}

// In the words of the other failures; a name the resolver does not know is "no such host".
std::string resolveFailureText(int result) {
  switch (result) {
    case EAI_NONAME:
    case EAI_NODATA:
      return tr("no such host");
    case EAI_SYSTEM:
      return systemErrorText(errno);
    default:
      return ::gai_strerror(result);
  }
}

// The address, or why there is none.
std::optional<in_addr> resolveOrSay(const std::string& host, std::string& why) {
  const std::string deviceHost = toDeviceText(host);
  in_addr address{};
  if (::inet_pton(AF_INET, deviceHost.c_str(), &address) == 1) return address;
  if (deviceHost.empty()) {
    why = "no host name";
    return std::nullopt;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const int result = ::getaddrinfo(deviceHost.c_str(), nullptr, &hints, &found);
  if (result != 0 || found == nullptr) {
    why = resolveFailureText(result);
    return std::nullopt;
  }
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return address;
}

}  // namespace

CTcpSocket::~CTcpSocket() {
  if (owning_) close();
}

std::optional<in_addr> CTcpSocket::resolve(const std::string& host) {
  std::string ignored;
  return resolveOrSay(host, ignored);
}

Outcome<void> CTcpSocket::connectBlocking(const std::string& host, uint16_t port) {
  return connectUsing(host, port, std::nullopt);
}

Outcome<void> CTcpSocket::connectTimed(const std::string& host, uint16_t port, uint32_t timeoutMs) {
  return connectUsing(host, port, timeoutMs);
}

Outcome<void> CTcpSocket::connectUsing(const std::string& host, uint16_t port,
                                       std::optional<uint32_t> timeoutMs) {
  // A connect that fails never reached the peer: nothing of it answered.
  const auto failed = [](std::string step, Failure failure) {
    failure.step = std::move(step);
    failure.unanswered = true;
    logDebug(kLogTag, failure.describe());
    return failure;
  };
  std::string why;
  const auto address = resolveOrSay(host, why);
  if (!address) return failed("resolve " + host, Failure::of(Failure::Kind::kConnection, "", why));
  const std::string step = "connect to " + host + ":" + std::to_string(port);
  const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (handle < 0) return failed(step, socket_failure::ofError(errno));
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr = *address;
  Outcome<void> connected = connectWithin(handle, target, timeoutMs);
  if (!connected) {
    // A failed connect never leaves a half-open socket behind.
    ::close(handle);
    return failed(step, std::move(connected).failure());
  }
  logDebug(kLogTag, step, ": connected");
  adopt(handle);
  return {};
}

// The send never blocks: only the wait for room does, and that one has the deadline.
Outcome<void> CTcpSocket::sendAll(std::span<const uint8_t> bytes, uint32_t timeoutMs) {
  if (handle_ == kNoHandle) return socket_failure::ofError(EBADF, "not connected");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!bytes.empty()) {
    const ssize_t sent = ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Outcome<void> room = waitForRoom(deadline, timeoutMs); !room) return room;
      continue;
    }
    if (sent == 0) return socket_failure::closedByPeer();
    if (sent < 0) return socket_failure::ofError(errno);
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
  return {};
}

Outcome<void> CTcpSocket::sendAll(std::string_view bytes, uint32_t timeoutMs) {
  return sendAll(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                 timeoutMs);
}

Outcome<void> CTcpSocket::sendText(std::string_view text, uint32_t timeoutMs) {
  return sendAll(toDeviceText(text), timeoutMs);
}

Outcome<void> CTcpSocket::waitForRoom(std::chrono::steady_clock::time_point deadline,
                                      uint32_t timeoutMs) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return socket_failure::sendTimedOut(timeoutMs);
  switch (waitFor(handle_, POLLOUT, static_cast<int>(left.count()))) {
    case WaitOutcome::kCancelled:
      return socket_failure::cancelled();
    case WaitOutcome::kTimedOut:
      return socket_failure::sendTimedOut(timeoutMs);
    case WaitOutcome::kFailed:
      return socket_failure::ofError(errno);
    case WaitOutcome::kReady:
      break;
  }
  return {};
}

bool CTcpSocket::waitReadable(uint32_t timeoutMs) {
  return handle_ != kNoHandle &&
         waitFor(handle_, POLLIN, timeoutOf(timeoutMs)) == WaitOutcome::kReady;
}

bool CTcpSocket::waitReadableOrWoken(const WakeSignal& wake) {
  if (handle_ == kNoHandle) return false;
  std::array<pollfd, 2> entries{{{handle_, POLLIN, 0}, {wake.handle(), POLLIN, 0}}};
  const int result = pollEntries(entries, kNoLimit);
  // A failed poll lets the read that follows find out what is wrong, within its time-out.
  return result < 0 || entries[1].revents == 0;
}

Outcome<void> CTcpSocket::receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) {
  while (!buffer.empty()) {
    const Outcome<std::size_t> received = receiveSome(buffer, timeoutMs);
    if (!received) return received.failure();
    buffer = buffer.subspan(*received);
  }
  return {};
}

Outcome<std::size_t> CTcpSocket::receiveSome(std::span<uint8_t> buffer, uint32_t timeoutMs) {
  for (;;) {
    if (handle_ == kNoHandle) return socket_failure::ofError(EBADF, "not connected");
    // Bytes already there are taken at once, without a wait that would cost a call for nothing.
    // Under a cancel scope every read waits, so that a peer that never stops sending cannot
    // keep a stop from being seen.
    if (CCancelScope::currentHandle() < 0) {
      const ssize_t ready = ::recv(handle_, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (ready > 0) return static_cast<std::size_t>(ready);
      if (ready == 0) return socket_failure::closedByPeer();
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return socket_failure::ofError(errno);
      }
    }
    switch (waitFor(handle_, POLLIN, timeoutOf(timeoutMs))) {
      case WaitOutcome::kCancelled:
        return socket_failure::cancelled();
      case WaitOutcome::kTimedOut:
        return socket_failure::timedOut(timeoutMs);
      case WaitOutcome::kFailed:
        return socket_failure::ofError(errno);
      case WaitOutcome::kReady:
        break;
    }
    const ssize_t received = ::recv(handle_, buffer.data(), buffer.size(), 0);
    if (received < 0 && errno == EINTR) continue;
    if (received == 0) return socket_failure::closedByPeer();
    if (received < 0) return socket_failure::ofError(errno);
    return static_cast<std::size_t>(received);
  }
}

int CTcpSocket::detach() {
  owning_ = false;
  return handle_;
}

void CTcpSocket::attach(int handle) {
  if (handle != handle_) close();
  adopt(handle);
}

void CTcpSocket::close() {
  // A detached handle belongs to its new owner: forget it without closing it.
  if (handle_ != kNoHandle && owning_) ::close(handle_);
  handle_ = kNoHandle;
  owning_ = false;
}

void CTcpSocket::adopt(int handle) {
  handle_ = handle;
  owning_ = true;
}

}  // namespace pocketeye
