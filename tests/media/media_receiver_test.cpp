#include "media/media_receiver.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/media_packet_bytes.h"
#include "support/loopback_peer.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::mediaPacket;
using testing::packetHead;

constexpr auto kSanityBound = 5s;
constexpr uint32_t kShortReceiveTimeoutMs = 100;
constexpr uint16_t kVideoKind = 1;
const std::string kAck("\x0F\x00\x00\xF0", 4);

struct ReceivedPacket {
  std::string header;
  std::string payload;
  uint16_t kind = 0;
  bool ackAlreadySent = false;
};

bool readableWithin(int handle, int timeoutMs) {
  pollfd entry{handle, POLLIN, 0};
  return ::poll(&entry, 1, timeoutMs) > 0;
}

// Everything the peer has received so far, without waiting.
std::string drain(int handle) {
  std::string bytes;
  char buffer[64];
  ssize_t got = 0;
  while ((got = ::recv(handle, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

// A receiver on one end of a socket pair; the test is the recorder on the other.
class ReceiverHarness {
 public:
  explicit ReceiverHarness(uint32_t receiveTimeoutMs = kShortReceiveTimeoutMs)
      : receiver(std::make_unique<CMediaReceiver>(receiveTimeoutMs)) {
    receiver->attach(pair.releaseOurs());
    receiver->setPacketHandler([this](const MediaPacket& packet) { record(packet); });
  }
  ~ReceiverHarness() {
    // The receiver goes first, so that a write still in progress fails instead of blocking.
    receiver.reset();
    for (auto& write : writes)
      write.wait();
  }

  void start(bool headerFraming = true) {
    if (headerFraming) receiver->setHeaderFraming();
    receiver->start();
  }

  // Writes on a thread of its own, since a large packet fills the connection's buffers.
  void send(std::string bytes) {
    writes.push_back(std::async(std::launch::async, [this, bytes = std::move(bytes)] {
      testing::writeAll(pair.theirs, bytes);
    }));
  }

  bool waitForPackets(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kSanityBound, [&] { return packets.size() >= count; });
  }

  bool waitForBroken() {
    const auto deadline = std::chrono::steady_clock::now() + kSanityBound;
    while (!receiver->isBroken() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    return receiver->isBroken();
  }

  std::vector<ReceivedPacket> received() {
    std::lock_guard lock(mutex);
    return packets;
  }

  testing::SocketPair pair;
  std::unique_ptr<CMediaReceiver> receiver;
  std::vector<std::future<void>> writes;

 private:
  void record(const MediaPacket& packet) {
    ReceivedPacket copy{std::string(packet.header.begin(), packet.header.end()),
                        std::string(packet.payload.begin(), packet.payload.end()), packet.kind,
                        readableWithin(pair.theirs, 0)};
    {
      std::lock_guard lock(mutex);
      packets.push_back(std::move(copy));
    }
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<ReceivedPacket> packets;  // guarded by mutex
};

// Threads asked for a stack larger than any address space: the system cannot give one.
class ImpossibleThreadStacks {
 public:
  ImpossibleThreadStacks() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t impossible;
    pthread_attr_init(&impossible);
    pthread_attr_setstacksize(&impossible, std::size_t{1} << 62);
    pthread_setattr_default_np(&impossible);
    pthread_attr_destroy(&impossible);
  }
  ~ImpossibleThreadStacks() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }

 private:
  pthread_attr_t saved_{};
};

TEST(MediaReceiverStartTest, AThreadTheSystemCannotGiveBreaksTheStreamInsteadOfEndingTheProgram) {
  CMediaReceiver receiver;
  {
    const ImpossibleThreadStacks noThreads;
    const Outcome<void> started = receiver.startReading();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.failure().kind, Failure::Kind::kLocal);
    EXPECT_NE(started.failure().systemError, 0);
  }
  EXPECT_TRUE(receiver.isBroken());
  EXPECT_TRUE(receiver.takeBreakNotice());
  EXPECT_TRUE(receiver.startReading().ok()) << "with stacks to be had, it reads";
}

TEST(MediaReceiverTest, HandsOnEveryPacketWithItsOwnHeaderAndPayload) {
  ReceiverHarness harness;
  harness.start();
  // The first payload outgrows the initial buffers; the second must not show their rest.
  const std::string large(30000, 'L');
  harness.send(mediaPacket(kVideoKind, large, 21000) + mediaPacket(4099, "small", 20));
  ASSERT_TRUE(harness.waitForPackets(2));
  const auto packets = harness.received();
  EXPECT_EQ(packets[0].header, packetHead(21000, 30000, kVideoKind).substr(4));
  EXPECT_EQ(packets[0].payload, large);
  EXPECT_EQ(packets[0].kind, kVideoKind);
  EXPECT_EQ(packets[1].header, packetHead(20, 5, 4099).substr(4));
  EXPECT_EQ(packets[1].payload, "small");
  EXPECT_EQ(packets[1].kind, 4099);
  EXPECT_FALSE(harness.receiver->isBroken());
}

TEST(MediaReceiverTest, LengthsPastTheirBoundsBreakTheStream) {
  struct Case {
    const char* name;
    uint32_t headerLength;
    uint32_t payloadLength;
    bool read;
  };
  const Case cases[] = {
      {"header just below the limit", 8'191'999, 3, true},
      {"header at the limit", 8'192'000, 3, false},
      {"shortest header", 20, 3, true},
      {"header too short for the kind", 19, 3, false},
      {"payload at the bound", 20, kMaxPayloadBytes, true},
      {"payload past the bound", 20, kMaxPayloadBytes + 1, false},
  };
  for (const Case& c : cases) {
    ReceiverHarness harness;
    harness.start();
    if (c.headerLength >= kHeaderLengthLimit) {
      harness.send(testing::littleEndian32Bytes(c.headerLength));
    } else {
      harness.send(packetHead(c.headerLength, c.payloadLength, kVideoKind) +
                   (c.read ? std::string(c.payloadLength, 'p') : std::string()));
    }
    if (c.read) {
      ASSERT_TRUE(harness.waitForPackets(1)) << c.name;
      EXPECT_EQ(harness.received()[0].payload.size(), c.payloadLength) << c.name;
      EXPECT_FALSE(harness.receiver->isBroken()) << c.name;
    } else {
      EXPECT_TRUE(harness.waitForBroken()) << c.name;
      EXPECT_TRUE(harness.received().empty()) << c.name;
    }
  }
}

TEST(MediaReceiverTest, AcknowledgesTheFirstPacketOncePerThreadStart) {
  ReceiverHarness harness;
  harness.start();
  // The first packet is a description: it is acknowledged all the same.
  harness.send(mediaPacket(kDescriptionPacketKind, "H264") + mediaPacket(kVideoKind, "one") +
               mediaPacket(kVideoKind, "two"));
  ASSERT_TRUE(harness.waitForPackets(3));
  harness.receiver->stop();
  EXPECT_FALSE(harness.received()[0].ackAlreadySent);
  EXPECT_TRUE(harness.received()[1].ackAlreadySent);
  EXPECT_EQ(drain(harness.pair.theirs), kAck);

  harness.receiver->start();
  harness.send(mediaPacket(kVideoKind, "three") + mediaPacket(kVideoKind, "four"));
  ASSERT_TRUE(harness.waitForPackets(5));
  harness.receiver->stop();
  EXPECT_EQ(drain(harness.pair.theirs), kAck);
}

TEST(MediaReceiverTest, OnlyPacketsOtherThanDescriptionsCountAsMedia) {
  ReceiverHarness harness;
  harness.start();
  harness.send(mediaPacket(kDescriptionPacketKind, "H264"));
  ASSERT_TRUE(harness.waitForPackets(1));
  EXPECT_FALSE(harness.receiver->hasMedia());
  harness.send(mediaPacket(0, "picture"));
  ASSERT_TRUE(harness.waitForPackets(2));
  EXPECT_TRUE(harness.receiver->hasMedia());
}

TEST(MediaReceiverTest, AStallInsideAPacketBreaksTheStream) {
  const std::string whole = mediaPacket(kVideoKind, "payload");
  struct Case {
    const char* name;
    std::size_t bytesBeforeTheStall;
  };
  const Case cases[] = {{"inside the length", 2},
                        {"inside the header", 10},
                        {"inside the payload", whole.size() - 3}};
  for (const Case& c : cases) {
    ReceiverHarness harness;
    harness.start();
    harness.send(whole);
    ASSERT_TRUE(harness.waitForPackets(1)) << c.name;
    harness.send(whole.substr(0, c.bytesBeforeTheStall));
    EXPECT_TRUE(harness.waitForBroken()) << c.name;
    EXPECT_EQ(harness.received().size(), 1u) << c.name;
  }
}

TEST(MediaReceiverTest, SilenceBetweenPacketsKeepsTheStream) {
  ReceiverHarness harness;
  harness.start();
  harness.send(mediaPacket(kVideoKind, "first"));
  ASSERT_TRUE(harness.waitForPackets(1));
  // Several receive time-outs without a byte.
  std::this_thread::sleep_for(std::chrono::milliseconds(4 * kShortReceiveTimeoutMs));
  harness.send(mediaPacket(kVideoKind, "second"));
  ASSERT_TRUE(harness.waitForPackets(2));
  EXPECT_FALSE(harness.receiver->isBroken());
  EXPECT_FALSE(harness.receiver->takeBreakNotice());
}

TEST(MediaReceiverTest, ABreakIsNoticedOnceAndTheNoticeCanBeSignalledApart) {
  ReceiverHarness harness;
  harness.receiver->signalBreakNotice();
  EXPECT_TRUE(harness.receiver->takeBreakNotice());
  EXPECT_FALSE(harness.receiver->takeBreakNotice());
  EXPECT_FALSE(harness.receiver->isBroken());

  harness.start();
  harness.pair.closeTheirs();
  ASSERT_TRUE(harness.waitForBroken());
  EXPECT_TRUE(harness.receiver->takeBreakNotice());
  EXPECT_FALSE(harness.receiver->takeBreakNotice());
  EXPECT_TRUE(harness.receiver->isBroken());
}

TEST(MediaReceiverTest, DestructionEndsAReadInProgressAtOnce) {
  ReceiverHarness harness(CMediaReceiver::kReceiveTimeoutMs);
  harness.start();
  const std::string whole = mediaPacket(kVideoKind, "payload");
  harness.send(whole.substr(0, whole.size() - 3));
  std::this_thread::sleep_for(50ms);
  const auto before = std::chrono::steady_clock::now();
  harness.receiver.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
}

TEST(MediaReceiverTest, WithoutHeaderFramingTheLengthCoversTheWholePacket) {
  ReceiverHarness harness;
  harness.start(false);
  harness.send(testing::littleEndian32Bytes(6) + "whole!");
  ASSERT_TRUE(harness.waitForPackets(1));
  EXPECT_TRUE(harness.received()[0].header.empty());
  EXPECT_EQ(harness.received()[0].payload, "whole!");
  EXPECT_TRUE(harness.receiver->hasMedia());
}

}  // namespace
}  // namespace pocketeye
