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
  ASSERT_TRUE(blocking.connectBlocking("127.0.0.1", peer.port()));
  ASSERT_TRUE(blocking.isOpen());
  EXPECT_TRUE(blocking.isOwning());
  std::array<uint8_t, 2> buffer{};
  ASSERT_TRUE(blocking.receiveExact(buffer, 5000));
  EXPECT_EQ(buffer[0], 'h');

  CTcpSocket timed;
  EXPECT_TRUE(timed.connectTimed("127.0.0.1", peer.port(), 7000));
  EXPECT_TRUE(timed.isOpen());
}

TEST(TcpSocketTest, RefusedConnectsLeaveNoHandleAndSayWhy) {
  const uint16_t port = closedLoopbackPort();
  Failure refused =
      Failure::of(Failure::Kind::kConnection, "connect to 127.0.0.1:" + std::to_string(port),
                  "connection refused");
  refused.systemError = ECONNREFUSED;
  refused.unanswered = true;
  CTcpSocket blocking;
  const Outcome<void> blocked = blocking.connectBlocking("127.0.0.1", port);
  EXPECT_FALSE(blocking.isOpen());
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.failure(), refused);
  CTcpSocket timed;
  const Outcome<void> timedOut = timed.connectTimed("127.0.0.1", port, 7000);
  EXPECT_FALSE(timed.isOpen());
  ASSERT_FALSE(timedOut);
  EXPECT_EQ(timedOut.failure(), refused);
}

TEST(TcpSocketTest, NameThatDoesNotResolveIsTheFailedStep) {
  CTcpSocket socket;
  const Outcome<void> connected = socket.connectBlocking("no-such-host.invalid", 5150);
  EXPECT_FALSE(socket.isOpen());
  ASSERT_FALSE(connected);
  EXPECT_EQ(connected.failure().step, "resolve no-such-host.invalid");
  EXPECT_FALSE(connected.failure().text.empty());
  EXPECT_TRUE(connected.failure().unanswered);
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
    const Outcome<void> connected = socket.connectTimed("127.0.0.1", listener.port(), 300);
    if (connected) return true;
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
    EXPECT_EQ(connected.failure().systemError, ETIMEDOUT);
    EXPECT_EQ(connected.failure().text, "no answer within 300 ms");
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
  const Outcome<void> received = socket.receiveExact(buffer, 60000);
  ASSERT_FALSE(received) << "the stop must end the wait";
  EXPECT_EQ(received.failure().systemError, ECANCELED);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

TEST(TcpSocketTest, StopInTheThreadsCancelScopeEndsAConnectWithoutTimeOut) {
  UnansweredListener listener;
  DelayedStop stop;
  const CCancelScope scope(stop.handle());
  EXPECT_TRUE(listener.untilOneHangs([&](CTcpSocket& socket) {
    const Outcome<void> connected = socket.connectBlocking("127.0.0.1", listener.port());
    if (connected) return true;
    EXPECT_EQ(connected.failure().systemError, ECANCELED);
    EXPECT_EQ(connected.failure().text, "stopped");
    return false;
  }));
}

// More than any socket buffer takes, for a peer that reads nothing.
const std::vector<uint8_t> kMoreThanBuffered(16 * 1024 * 1024, 'x');

int sendErrorOf(CTcpSocket& socket, uint32_t timeoutMs) {
  const Outcome<void> sent = socket.sendAll(kMoreThanBuffered, timeoutMs);
  return sent ? 0 : sent.failure().systemError;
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
  EXPECT_TRUE(socket.receiveExact({}, 60000));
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
  EXPECT_TRUE(socket.receiveExact(buffer, 150));
  slowSender.join();

  const Outcome<void> silent = socket.receiveExact(buffer, 50);
  ASSERT_FALSE(silent) << "a silent peer must time out";
  EXPECT_EQ(silent.failure().systemError, ETIMEDOUT);
  EXPECT_EQ(silent.failure().text, "no data for 50 ms");
}

TEST(TcpSocketTest, PeerClosingMidTransferFails) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  testing::writeAll(pair.theirs, "ab");
  pair.closeTheirs();
  std::array<uint8_t, 4> buffer{};
  const Outcome<void> received = socket.receiveExact(buffer, 5000);
  ASSERT_FALSE(received);
  EXPECT_EQ(received.failure().systemError, ECONNRESET);
}

TEST(TcpSocketTest, SendToAClosedPeerFailsInsteadOfRaisingSigpipe) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  pair.closeTheirs();
  const Outcome<void> sent = socket.sendAll(std::string_view("hello"));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.failure().kind, Failure::Kind::kConnection);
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
  EXPECT_TRUE(adopter.sendAll(std::string_view("still open")));
  EXPECT_EQ(testing::readBytes(pair.theirs, 10), "still open");
  adopter.close();
  EXPECT_FALSE(adopter.isOpen());
  EXPECT_EQ(testing::readBytes(pair.theirs, 1), "") << "closing the adopter ends the connection";
}

TEST(TcpSocketTest, SendTextGoesOutInTheDeviceCodePage) {
  SocketPair pair;
  CTcpSocket socket;
  socket.attach(pair.releaseOurs());
  ASSERT_TRUE(socket.sendText("Caf\u00e9"));
  EXPECT_EQ(testing::readBytes(pair.theirs, 4), "Caf\xe9");
}

}  // namespace
}  // namespace pocketeye
