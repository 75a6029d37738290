#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "received_packet.h"
#include "simulator_fixture.h"
#include "test_cameras.h"

namespace pocketeye::recorder_sim {

inline constexpr const char* kStreamUrl = "zasp://127.0.0.1/live#5_Minimum";

// A small, fast stream: tests read pictures in real time.
inline StreamSettings smallStream(std::string codec = "H264") {
  StreamSettings stream;
  stream.codec = std::move(codec);
  stream.size = {64, 48};
  stream.frameRate = 50;
  stream.keyIntervalMs = 100;  // every fifth picture
  return stream;
}

// A recorder whose camera 5 (channel 2) streams as given, for any profile name, and that takes
// stream requests without a login unless told.
inline RecorderConfig streamRecorder(StreamSettings stream, bool checkSessions = false) {
  RecorderConfig config;
  config.passwordKey = kKey;
  config.users = {{"admin", "demo1234"}};
  config.hasTextSession = 0;
  config.checkSessionNumbers = checkSessions;
  config.firstStreamSessionNumber = 70;
  CameraConfig camera = testCamera(5, 2, 3, "Door", "Z", false);
  camera.stream = std::move(stream);
  config.cameras = {camera};
  return config;
}

// The stream requests as the client sends them, and the media packets it reads.
class StreamTest : public SimulatorTest {
 protected:
  static std::string request(const std::string& method, const std::string& headers,
                             const std::string& url = kStreamUrl) {
    return method + " " + url + " ZASP/2.0\r\nCSeq: 1\r\n" + headers + "\r\n";
  }

  static std::string setupRequest(bool audio, bool video, uint32_t userSession = 1) {
    return request("SETUP", "User-Session-No: " + std::to_string(userSession) +
                                "\r\nTransport: TCP\r\nEnableAudio: " + (audio ? "1" : "0") +
                                "\r\nEnableVideo: " + (video ? "1" : "0") +
                                "\r\nClient-GUID: 0123\r\n");
  }

  // SETUP on the socket, which stays open as the media connection; the stream session number.
  uint32_t setUp(CTcpSocket& media, bool audio = false, bool video = true) {
    const std::string answer = exchange(media, setupRequest(audio, video));
    EXPECT_EQ(statusLine(answer), "ZASP/2.0 200 OK");
    uint32_t session = 0;
    headerUInt(answer, "Session:", session);
    return session;
  }

  std::string play(uint32_t session) {
    return statusLine(exchange(request("PLAY", "Session: " + std::to_string(session) + "\r\n")));
  }

  std::string enableAudioVideo(uint32_t session, bool audio, bool video) {
    return statusLine(exchange(
        request("ENABLEAUDIOVIDEO", "Session: " + std::to_string(session) +
                                        "\r\nEnableAudio: " + (audio ? "1" : "0") +
                                        "\r\nEnableVideo: " + (video ? "1" : "0") + "\r\n")));
  }

  uint32_t setUpAndPlay(CTcpSocket& media, bool audio = false) {
    const uint32_t session = setUp(media, audio);
    EXPECT_EQ(play(session), "ZASP/2.0 200 OK");
    return session;
  }

  static std::vector<ReceivedPacket> packets(CTcpSocket& media, std::size_t count) {
    std::vector<ReceivedPacket> received;
    for (std::size_t i = 0; i < count; ++i)
      received.push_back(ReceivedPacket::receive(media));
    return received;
  }

  // Ends the client's side and waits for the recorder to close its own, so that everything
  // the recorder read is in the log.
  static void hangUp(CTcpSocket& media) {
    finishSending(media);
    bytesUntilClosed(media);
  }

  std::vector<nlohmann::json> mediaEntries() const {
    std::vector<nlohmann::json> entries;
    for (const auto& entry : logEntries()) {
      if (entry["kind"] == "media") entries.push_back(entry);
    }
    return entries;
  }

  // The recorder's closings of media connections, with their reasons.
  std::vector<nlohmann::json> closeEntries() const {
    std::vector<nlohmann::json> entries;
    for (const auto& entry : mediaEntries()) {
      if (entry.contains("event")) entries.push_back(entry);
    }
    return entries;
  }
};

}  // namespace pocketeye::recorder_sim
