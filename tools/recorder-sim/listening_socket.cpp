#include "listening_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "base/time.h"

namespace pocketeye::recorder_sim {

namespace {

constexpr int kBacklog = 64;

constexpr uint32_t kShortageRetryMs = 10;

[[noreturn]] void throwErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

sockaddr_in loopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds to the loopback address and listens; the port bound, or nothing (errno set).
std::optional<uint16_t> listenOnLoopback(int handle, uint16_t port) {
  const int reuse = 1;
  const sockaddr_in wanted = loopbackAddress(port);
  sockaddr_in bound{};
  socklen_t length = sizeof(bound);
  // A test that restarts the recorder on the same port must not wait for TIME_WAIT to pass.
  if (::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0 ||
      ::bind(handle, reinterpret_cast<const sockaddr*>(&wanted), sizeof(wanted)) != 0 ||
      ::listen(handle, kBacklog) != 0 ||
      ::getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    return std::nullopt;
  }
  return ntohs(bound.sin_port);
}

bool isTransientAcceptError(int error) {
  return error == EINTR || error == EAGAIN || error == ECONNABORTED || error == EPROTO;
}

bool isResourceShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

ListeningSocket::ListeningSocket(uint16_t port, std::optional<int> receiveBufferBytes)
    : handle_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)) {
  if (handle_ < 0) throwErrno("socket");
  // Before listen, so that the window offered in the handshake follows it.
  if (receiveBufferBytes && ::setsockopt(handle_, SOL_SOCKET, SO_RCVBUF, &*receiveBufferBytes,
                                         sizeof(*receiveBufferBytes)) != 0) {
    const int error = errno;
    ::close(handle_);
    throw std::system_error(error, std::generic_category(), "SO_RCVBUF");
  }
  const auto bound = listenOnLoopback(handle_, port);
  if (!bound) {
    const int error = errno;
    ::close(handle_);
    throw std::system_error(error, std::generic_category(),
                            "cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  port_ = *bound;
}

ListeningSocket::~ListeningSocket() {
  ::close(handle_);
}

int ListeningSocket::accept() {
  while (true) {
    const int connection = ::accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) return connection;
    // A connection that failed while waiting is not the listener's failure; a shortage of
    // handles passes as connections end. Anything else, EINVAL after shutDown included, ends it.
    if (isResourceShortage(errno))
      sleepMs(kShortageRetryMs);
    else if (!isTransientAcceptError(errno))
      return -1;
  }
}

void ListeningSocket::shutDown() {
  ::shutdown(handle_, SHUT_RDWR);
}

}  // namespace pocketeye::recorder_sim
