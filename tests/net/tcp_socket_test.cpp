#include "net/tcp_socket.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "net/socket_error.h"
#include "support/loopback_peer.h"

namespace pocketeye {
namespace {

using testing::LoopbackPeer;
using testing::SocketPair;

// A port on loopback where nothing listens: bound once, then released.
uint16_t closedLoopbackPort() {
  uint16_t port = 0;
  {
    LoopbackPeer peer([](int) {});
    port = peer.port();
  }
  return port;
}

TEST(TcpSocketTest, ResolvesDottedAddressesAndLocalNames) {
  const auto dotted = CTcpSocket::resolve("127.0.0.1");
  ASSERT_TRUE(dotted.has_value());
  EXPECT_EQ(ntohl(dotted->s_addr), INADDR_LOOPBACK);
  const auto named = CTcpSocket::resolve("localhost");
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(ntohl(named->s_addr) >> 24, 127u);
  EXPECT_FALSE(CTcpSocket::resolve("").has_value());
}

TEST(TcpSocketTest, BothConnectsReachAListener) {
  LoopbackPeer peer([](int handle) { testing::writeAll(handle, "hi"); });
  CTcpSocket blocking;
  blocking.connectBlocking("127.0.0.1", peer.port());
  ASSERT_TRUE(blocking.isOpen());
  EXPECT_TRUE(blocking.isOwning());
  std::array<uint8_t, 2> buffer{};
  blocking.receiveExact(buffer, 5000);
  EXPECT_EQ(buffer[0], 'h');

  CTcpSocket timed;
  timed.connectTimed("127.0.0.1", peer.port(), 7000);
  EXPECT_TRUE(timed.isOpen());
}

TEST(TcpSocketTest, RefusedConnectsLeaveNoHandle) {
  const uint16_t port = closedLoopbackPort();
  CTcpSocket blocking;
  blocking.connectBlocking("127.0.0.1", port);
  EXPECT_FALSE(blocking.isOpen());
  CTcpSocket timed;
  timed.connectTimed("127.0.0.1", port, 7000);
  EXPECT_FALSE(timed.isOpen());
}

TEST(TcpSocketTest, TimedConnectGivesUpAfterItsTimeOut) {
  // A listener that never accepts and has no room in its queue drops further handshakes, so
  // a connect to it on loopback hangs like one to a host that does not answer.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  std::vector<std::unique_ptr<CTcpSocket>> queued;
  bool timedOut = false;
  for (int attempt = 0; attempt < 8 && !timedOut; ++attempt) {
    auto socket = std::make_unique<CTcpSocket>();
    const auto before = std::chrono::steady_clock::now();
    socket->connectTimed("127.0.0.1", ntohs(address.sin_port), 300);
    if (!socket->isOpen()) {
      timedOut = true;
      EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    }
    queued.push_back(std::move(socket));
  }
  EXPECT_TRUE(timedOut);
  ::close(listener);
}

TEST(TcpSocketTest, ReceiveExactOfNothingReturnsAtOnce) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  const auto before = std::chrono::steady_clock::now();
  socket.receiveExact({}, 60000);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

TEST(TcpSocketTest, TimeOutAppliesToEachWaitNotToTheWholeTransfer) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  std::thread slowSender([&] {
    for (int i = 0; i < 4; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      testing::writeAll(pair.theirs, "x");
    }
  });
  std::array<uint8_t, 4> buffer{};
  EXPECT_NO_THROW(socket.receiveExact(buffer, 150));
  slowSender.join();

  try {
    socket.receiveExact(buffer, 50);
    FAIL() << "a silent peer must time out";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.error(), ETIMEDOUT);
  }
}

TEST(TcpSocketTest, PeerClosingMidTransferThrows) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  testing::writeAll(pair.theirs, "ab");
  pair.closeTheirs();
  std::array<uint8_t, 4> buffer{};
  EXPECT_THROW(socket.receiveExact(buffer, 5000), SocketError);
}

TEST(TcpSocketTest, SendToAClosedPeerThrowsInsteadOfRaisingSigpipe) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  pair.closeTheirs();
  EXPECT_THROW(socket.sendAll(std::string_view("hello")), SocketError);
}

TEST(TcpSocketTest, DetachedSocketLeavesTheHandleToItsAdopter) {
  SocketPair pair;
  CTcpSocket adopter;
  {
    CTcpSocket first;
    first.attach(pair.releaseOurs());
    const int handle = first.detach();
    EXPECT_FALSE(first.isOwning());
    adopter.attach(handle);
    first.close();  // forgets the handle it no longer owns
  }
  EXPECT_NO_THROW(adopter.sendAll(std::string_view("still open")));
  EXPECT_EQ(testing::readBytes(pair.theirs, 10), "still open");
  adopter.close();
  EXPECT_FALSE(adopter.isOpen());
  EXPECT_EQ(testing::readBytes(pair.theirs, 1), "") << "closing the adopter ends the connection";
}

TEST(TcpSocketTest, SendTextGoesOutInTheDeviceCodePage) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  socket.sendText("Caf\u00e9");
  EXPECT_EQ(testing::readBytes(pair.theirs, 4), "Caf\xe9");
}

}  // namespace
}  // namespace pocketeye
