#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <string>

#include "net/socket_error.h"
#include "net/tcp_socket.h"
#include "stream_fixture.h"

namespace pocketeye::recorder_sim {
namespace {

constexpr int kQuietMs = 500;
constexpr std::size_t kMaxPacketsInFlight = 5;
constexpr uint16_t kKeyPicture = 1;

class SimControlTest : public StreamTest {
 protected:
  std::string simControl(const std::string& headers) {
    return statusLine(exchange("SIMCONTROL * ZASP/1.0\r\nCSeq: 1\r\n" + headers + "\r\n"));
  }

  static bool readableWithin(CTcpSocket& socket, int milliseconds) {
    pollfd handle{socket.handle(), POLLIN, 0};
    return ::poll(&handle, 1, milliseconds) > 0;
  }

  // Reads what was already on its way until the connection stays quiet; how many packets came.
  static std::size_t drain(CTcpSocket& media) {
    std::size_t packets = 0;
    while (packets <= kMaxPacketsInFlight && readableWithin(media, kQuietMs)) {
      ReceivedPacket::receive(media);
      ++packets;
    }
    return packets;
  }
};

TEST_F(SimControlTest, OutageDropsEveryMediaConnectionAndRefusesSetupsUntilSwitchedOff) {
  start(streamRecorder(smallStream()));
  CTcpSocket first;
  CTcpSocket second;
  setUpAndPlay(first);
  setUpAndPlay(second);
  packets(first, 1);
  packets(second, 1);

  EXPECT_EQ(simControl("Media-Outage: on\r\n"), "ZASP/1.0 200 OK");
  bytesUntilClosed(first);
  bytesUntilClosed(second);
  EXPECT_EQ(statusLine(exchange(setupRequest(false, true))), "ZASP/2.0 503 Service Unavailable");
  EXPECT_EQ(closeEntries().size(), 2u);

  EXPECT_EQ(simControl("Media-Outage: off\r\n"), "ZASP/1.0 200 OK");
  CTcpSocket again;
  setUpAndPlay(again);
  EXPECT_EQ(packets(again, 2).size(), 2u);
}

TEST_F(SimControlTest, StallKeepsTheConnectionOpenAndSilentThenResumesWithAKeyPicture) {
  StreamSettings stream = smallStream();
  stream.keyIntervalMs = 60000;  // only the first picture and a forced one are key pictures
  start(streamRecorder(stream));
  CTcpSocket media;
  setUpAndPlay(media);
  packets(media, 3);

  EXPECT_EQ(simControl("Media-Stall: on\r\n"), "ZASP/1.0 200 OK");
  ASSERT_LE(drain(media), kMaxPacketsInFlight) << "the stream did not stall";
  CTcpSocket setUpDuringStall;
  setUpAndPlay(setUpDuringStall);
  EXPECT_FALSE(readableWithin(setUpDuringStall, kQuietMs)) << "a new stream starts stalled";

  EXPECT_EQ(simControl("Media-Stall: off\r\n"), "ZASP/1.0 200 OK");
  const ReceivedPacket resumed = ReceivedPacket::receive(media);
  ASSERT_FALSE(resumed.chunks().empty());
  EXPECT_EQ(resumed.chunks()[0].type, kKeyPicture);
  EXPECT_EQ(packets(setUpDuringStall, 1).size(), 1u);
  EXPECT_TRUE(closeEntries().empty()) << "nothing was closed";
}

TEST_F(SimControlTest, RefusesARequestThatSwitchesNothingOrNamesAnUnknownPosition) {
  start(streamRecorder(smallStream()));
  EXPECT_EQ(simControl(""), "ZASP/1.0 400 Bad Request");
  EXPECT_EQ(simControl("Media-Outage: maybe\r\n"), "ZASP/1.0 400 Bad Request");
  EXPECT_EQ(simControl("Media-Outage: on\r\nMedia-Stall: 1\r\n"), "ZASP/1.0 400 Bad Request");
  EXPECT_EQ(statusLine(exchange(setupRequest(false, true))), "ZASP/2.0 200 OK")
      << "a refused request switches nothing";
}

}  // namespace
}  // namespace pocketeye::recorder_sim
