#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace pocketeye::recorder_sim {
namespace {

using Bytes = std::vector<uint8_t>;

class StreamFaultTest : public StreamTest {
 protected:
  // The stream of the faults, set up and playing on the socket.
  void play(CTcpSocket& media, const StreamFaults& faults) {
    StreamSettings stream = smallStream();
    stream.faults = faults;
    start(streamRecorder(stream));
    setUpAndPlay(media);
  }
};

TEST_F(StreamFaultTest, CloseAfterPacketsSendsThemAndClosesTheConnection) {
  StreamFaults faults;
  faults.closeAfterPackets = 3;
  CTcpSocket media;
  play(media, faults);
  const auto received = packets(media, 3);
  EXPECT_EQ(received.back().sequence(), 2u);
  EXPECT_EQ(bytesUntilClosed(media), "") << "nothing after the third packet";
  const auto closes = closeEntries();
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0]["event"], "close");
  EXPECT_EQ(closes[0]["reason"], "closeAfterPackets");
  EXPECT_EQ(closes[0]["session"], 70);
}

TEST_F(StreamFaultTest, ABigHeaderLengthComesAfterItsPackets) {
  StreamFaults faults;
  faults.bigHeader = PacketFault{2, 8192000};
  CTcpSocket media;
  play(media, faults);
  for (const ReceivedPacket& packet : packets(media, 2))
    EXPECT_EQ(packet.headerLength, 40u);
  std::array<uint8_t, 8> next{};
  ASSERT_TRUE(media.receiveExact(next, kTimeoutMs));
  // 8,192,000 = 0x007D0000; the header follows with the packet's number and payload length.
  EXPECT_EQ(next, (std::array<uint8_t, 8>{0x00, 0x00, 0x7D, 0x00, 2, 0, 0, 0}));
}

TEST_F(StreamFaultTest, AnOverrunningChunkClaimsMoreThanItsPayloadHolds) {
  StreamFaults faults;
  faults.chunkOverrun = PacketFault{1, 100};
  CTcpSocket media;
  play(media, faults);
  const auto received = packets(media, 3);
  for (std::size_t i = 0; i < received.size(); ++i) {
    SCOPED_TRACE(i);
    const ReceivedChunk chunk = received[i].chunks().at(0);
    ASSERT_EQ(received[i].payload.size(), 12 + chunk.data.size()) << "the payload is whole";
    EXPECT_EQ(chunk.size, chunk.data.size() + (i == 1 ? 100 : 0));
  }
}

TEST_F(StreamFaultTest, AStallStopsInsideThePayloadUntilTheRecorderStops) {
  StreamFaults faults;
  faults.stall = PacketFault{1, 6000};
  CTcpSocket media;
  play(media, faults);
  packets(media, 1);
  std::array<uint8_t, 44> head{};
  ASSERT_TRUE(media.receiveExact(head, kTimeoutMs));
  const uint32_t payload = ReceivedPacket::field32(head, 8);
  ASSERT_GT(payload, 12u);
  std::vector<uint8_t> firstPart(payload - payload / 2);
  ASSERT_TRUE(media.receiveExact(firstPart, kTimeoutMs));
  // Stopping wakes the stalled stream: the rest of the payload never comes.
  simulator_->stop();
  EXPECT_EQ(bytesUntilClosed(media), "");
}

TEST_F(StreamFaultTest, TheOutageDropsMediaConnectionsAndRefusesSetupsWhileItLasts) {
  RecorderConfig config = streamRecorder(smallStream());
  config.mediaOutage = MediaOutageConfig{1000, 3600 * 1000, 503};
  start(config);
  CTcpSocket media;
  setUpAndPlay(media);
  // Dropped a second after the recorder started: long before 500 pictures at 50 a second.
  std::size_t received = 0;
  // Until the recorder drops the connection.
  while (received < 500 && ReceivedPacket::tryReceive(media))
    ++received;
  EXPECT_GT(received, 0u);
  EXPECT_LT(received, 500u);
  EXPECT_EQ(statusLine(exchange(setupRequest(false, true))), "ZASP/2.0 503 Service Unavailable");
  const auto closes = closeEntries();
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0]["reason"], "mediaOutage");
}

TEST_F(StreamFaultTest, StopEndsEveryStreamWhetherPlayingOrWaitingForPlay) {
  start(streamRecorder(smallStream()));
  CTcpSocket waiting;
  CTcpSocket playing;
  setUp(waiting);
  setUpAndPlay(playing);
  packets(playing, 1);
  simulator_->stop();
  EXPECT_EQ(bytesUntilClosed(waiting), "");
  bytesUntilClosed(playing);
  EXPECT_TRUE(closedByRecorder(playing));
}

}  // namespace
}  // namespace pocketeye::recorder_sim
