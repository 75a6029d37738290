#include "net/tcp_socket.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "net/cancel_scope.h"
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

TEST(TcpSocketTest, RefusedConnectsLeaveNoHandleAndSayWhy) {
  const uint16_t port = closedLoopbackPort();
  const Failure refused{"connect to 127.0.0.1:" + std::to_string(port), 0, ECONNREFUSED,
                        "connection refused", true};
  CTcpSocket blocking;
  blocking.connectBlocking("127.0.0.1", port);
  EXPECT_FALSE(blocking.isOpen());
  EXPECT_EQ(blocking.connectFailure(), refused);
  CTcpSocket timed;
  timed.connectTimed("127.0.0.1", port, 7000);
  EXPECT_FALSE(timed.isOpen());
  EXPECT_EQ(timed.connectFailure(), refused);
}

TEST(TcpSocketTest, NameThatDoesNotResolveIsTheFailedStep) {
  CTcpSocket socket;
  socket.connectBlocking("no-such-host.invalid", 5150);
  EXPECT_FALSE(socket.isOpen());
  EXPECT_EQ(socket.connectFailure().step, "resolve no-such-host.invalid");
  EXPECT_FALSE(socket.connectFailure().text.empty());
  EXPECT_TRUE(socket.connectFailure().unanswered);
}

// A listener that never accepts and has no room in its queue drops further handshakes, so a
// connect to it on loopback hangs like one to a host that does not answer.
class UnansweredListener {
 public:
  UnansweredListener() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(::listen(listener_, 0), 0);
    EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
  }
  ~UnansweredListener() { ::close(listener_); }

  // Fills the queue with connections until one hangs, then runs the attempt on that one.
  template <typename Attempt>
  bool untilOneHangs(Attempt attempt) {
    for (int tries = 0; tries < 8; ++tries) {
      auto socket = std::make_unique<CTcpSocket>();
      if (!attempt(*socket)) return true;
      queued_.push_back(std::move(socket));
    }
    return false;
  }
  uint16_t port() const { return port_; }

 private:
  int listener_;
  uint16_t port_ = 0;
  std::vector<std::unique_ptr<CTcpSocket>> queued_;
};

TEST(TcpSocketTest, TimedConnectGivesUpAfterItsTimeOut) {
  UnansweredListener listener;
  EXPECT_TRUE(listener.untilOneHangs([&](CTcpSocket& socket) {
    const auto before = std::chrono::steady_clock::now();
    socket.connectTimed("127.0.0.1", listener.port(), 300);
    if (socket.isOpen()) return true;
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    EXPECT_EQ(socket.connectFailure().systemError, ETIMEDOUT);
    EXPECT_EQ(socket.connectFailure().text, "no answer within 300 ms");
    return false;
  }));
}

// An eventfd that a thread sets after a while, as Ctrl+C sets a signalfd.
class DelayedStop {
 public:
  DelayedStop() : handle_(::eventfd(0, EFD_CLOEXEC)) {
    setter_ = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const uint64_t one = 1;
      EXPECT_EQ(::write(handle_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    });
  }
  ~DelayedStop() {
    setter_.join();
    ::close(handle_);
  }
  int handle() const { return handle_; }

 private:
  int handle_;
  std::thread setter_;
};

TEST(TcpSocketTest, StopInTheThreadsCancelScopeEndsAWaitForData) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  DelayedStop stop;
  const CCancelScope scope(stop.handle());
  const auto before = std::chrono::steady_clock::now();
  std::array<uint8_t, 1> buffer{};
  try {
    socket.receiveExact(buffer, 60000);
    FAIL() << "the stop must end the wait";
  } catch (const SocketError& error) {
    EXPECT_EQ(error.error(), ECANCELED);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST(TcpSocketTest, StopInTheThreadsCancelScopeEndsAConnectWithoutTimeOut) {
  UnansweredListener listener;
  DelayedStop stop;
  const CCancelScope scope(stop.handle());
  EXPECT_TRUE(listener.untilOneHangs([&](CTcpSocket& socket) {
    socket.connectBlocking("127.0.0.1", listener.port());
    if (socket.isOpen()) return true;
    EXPECT_EQ(socket.connectFailure().systemError, ECANCELED);
    EXPECT_EQ(socket.connectFailure().text, "stopped");
    return false;
  }));
}

// More than any socket buffer takes, for a peer that reads nothing.
const std::vector<uint8_t> kMoreThanBuffered(16 * 1024 * 1024, 'x');

int sendErrorOf(CTcpSocket& socket, uint32_t timeoutMs) {
  try {
    socket.sendAll(kMoreThanBuffered, timeoutMs);
  } catch (const SocketError& error) {
    return error.error();
  }
  return 0;
}

TEST(TcpSocketTest, ASendThatThePeerDoesNotTakeFailsAtItsDeadline) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  EXPECT_EQ(sendErrorOf(socket, 100), ETIMEDOUT);
}

TEST(TcpSocketTest, StopInTheThreadsCancelScopeEndsASendThatWaitsForRoom) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  DelayedStop stop;
  const CCancelScope scope(stop.handle());
  EXPECT_EQ(sendErrorOf(socket, 600000), ECANCELED);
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
