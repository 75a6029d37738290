#include "support/loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace pocketeye::testing {

LoopbackPeer::LoopbackPeer(Script script) : script_(std::move(script)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback peer cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackPeer::~LoopbackPeer() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
}

void LoopbackPeer::acceptLoop() {
  while (!stopping_) {
    const int handle = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (handle < 0) return;
    ++connections_;
    script_(handle);
    ::close(handle);
  }
}

std::string readRequestHead(int handle) {
  std::string head;
  char byte = 0;
  while (!head.ends_with("\r\n\r\n") && ::recv(handle, &byte, 1, 0) == 1)
    head.push_back(byte);
  return head.ends_with("\r\n\r\n") ? head : std::string();
}

std::string readBytes(int handle, std::size_t n) {
  std::string bytes(n, '\0');
  std::size_t got = 0;
  while (got < n) {
    const ssize_t received = ::recv(handle, bytes.data() + got, n - got, 0);
    if (received <= 0) break;
    got += static_cast<std::size_t>(received);
  }
  bytes.resize(got);
  return bytes;
}

void writeAll(int handle, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t result = ::send(handle, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (result <= 0) return;
    sent += static_cast<std::size_t>(result);
  }
}

SocketPair::SocketPair() {
  int handles[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handles) != 0) {
    throw std::runtime_error("socketpair failed");
  }
  ours = handles[0];
  theirs = handles[1];
}

SocketPair::~SocketPair() {
  closeTheirs();
  if (ours >= 0) ::close(ours);
}

int SocketPair::releaseOurs() {
  return std::exchange(ours, -1);
}

void SocketPair::closeTheirs() {
  if (theirs >= 0) ::close(theirs);
  theirs = -1;
}

}  // namespace pocketeye::testing
