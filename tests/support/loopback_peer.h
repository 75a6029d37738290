#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace pocketeye::testing {

// A scripted peer on 127.0.0.1: accepts connections one after another and hands each to the
// script on its own thread, so a test can play the recorder's side byte by byte.
class LoopbackPeer {
 public:
  // The script gets the connected handle and owns it until it returns; the peer closes it then.
  using Script = std::function<void(int handle)>;

  explicit LoopbackPeer(Script script);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  uint16_t port() const { return port_; }
  int connections() const { return connections_.load(); }

 private:
  void acceptLoop();

  Script script_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
};

// Reads up to and including the first "\r\n\r\n"; empty when the connection ends first.
std::string readRequestHead(int handle);
// Reads exactly n bytes; fewer when the connection ends first.
std::string readBytes(int handle, std::size_t n);
void writeAll(int handle, const std::string& bytes);

// A connected pair of stream sockets: one end for the code under test, one for the test.
struct SocketPair {
  SocketPair();
  ~SocketPair();
  int ours = -1;
  int theirs = -1;
  // Hands our end to an owner that closes it, such as a CTcpSocket it is attached to.
  int releaseOurs();
  // Closes the test's end, as a peer that goes away.
  void closeTheirs();
};

}  // namespace pocketeye::testing
