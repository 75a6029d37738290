#include "net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>

#include "net/socket_error.h"
#include "platform/code_page.h"

namespace pocketeye {

namespace {

// Waits for the entries' events, without limit for kNoLimit; the number of ready entries, 0 on
// a time-out, -1 on an error (errno set).
constexpr int kNoLimit = -1;

int pollEntries(std::span<pollfd> entries, int timeoutMs) {
  int result = 0;
  do {
    result = ::poll(entries.data(), entries.size(), timeoutMs);
  } while (result < 0 && errno == EINTR);
  return result;
}

int pollFor(int handle, short events, uint32_t timeoutMs) {
  pollfd entry{handle, events, 0};
  return pollEntries({&entry, 1}, static_cast<int>(timeoutMs));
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

bool connectInBlockingMode(int handle, const sockaddr_in& target, uint32_t /*timeoutMs*/) {
  int result = 0;
  do {
    result = ::connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Non-blocking connect and a wait for writability; a refused connection shows at once in
// SO_ERROR, so it fails without waiting out the time-out.
bool connectWithTimeOut(int handle, const sockaddr_in& target, uint32_t timeoutMs) {
  return setBlocking(handle, false) &&
         (::connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0 ||
          (errno == EINPROGRESS && pollFor(handle, POLLOUT, timeoutMs) > 0 &&
           connectError(handle) == 0)) &&
         setBlocking(handle, true);
}

}  // namespace

CTcpSocket::~CTcpSocket() {
  if (owning_) close();
}

std::optional<in_addr> CTcpSocket::resolve(const std::string& host) {
  const std::string deviceHost = toDeviceText(host);
  in_addr address{};
  if (::inet_pton(AF_INET, deviceHost.c_str(), &address) == 1) return address;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (::getaddrinfo(deviceHost.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return address;
}

void CTcpSocket::connectBlocking(const std::string& host, uint16_t port) {
  connectUsing(host, port, &connectInBlockingMode, 0);
}

void CTcpSocket::connectTimed(const std::string& host, uint16_t port, uint32_t timeoutMs) {
  connectUsing(host, port, &connectWithTimeOut, timeoutMs);
}

void CTcpSocket::connectUsing(const std::string& host, uint16_t port, ConnectAttempt attempt,
                              uint32_t timeoutMs) {
  const auto address = resolve(host);
  if (!address) return;
  const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (handle < 0) return;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr = *address;
  if (!attempt(handle, target, timeoutMs)) {
    // A failed connect never leaves a half-open socket behind.
    ::close(handle);
    return;
  }
  adopt(handle);
}

void CTcpSocket::sendAll(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(handle_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) throw SocketError(sent == 0 ? ECONNRESET : errno);
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
}

void CTcpSocket::sendAll(std::string_view bytes) {
  sendAll(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void CTcpSocket::sendText(std::string_view text) {
  sendAll(toDeviceText(text));
}

bool CTcpSocket::waitReadable(uint32_t timeoutMs) {
  return handle_ != kNoHandle && pollFor(handle_, POLLIN, timeoutMs) > 0;
}

bool CTcpSocket::waitReadableOrWoken(const WakeSignal& wake) {
  if (handle_ == kNoHandle) return false;
  std::array<pollfd, 2> entries{{{handle_, POLLIN, 0}, {wake.handle(), POLLIN, 0}}};
  const int result = pollEntries(entries, kNoLimit);
  // A failed poll lets the read that follows find out what is wrong, within its time-out.
  return result < 0 || entries[1].revents == 0;
}

void CTcpSocket::receiveExact(std::span<uint8_t> buffer, uint32_t timeoutMs) {
  while (!buffer.empty()) {
    if (!waitReadable(timeoutMs)) throw SocketError(handle_ == kNoHandle ? EBADF : ETIMEDOUT);
    const ssize_t received = ::recv(handle_, buffer.data(), buffer.size(), 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) throw SocketError(received == 0 ? ECONNRESET : errno);
    buffer = buffer.subspan(static_cast<std::size_t>(received));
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
