#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "stream_fixture.h"

namespace pocketeye::recorder_sim {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The description of "H264" at 64 x 48 up to its tenth byte.
const Bytes kDescriptionFields{'H', '2', '6', '4', 0, 0, 64, 0, 48, 0};

struct DescribeCase {
  const char* what;
  StreamSettings stream;
  const char* url;
  Bytes body;
};

void PrintTo(const DescribeCase& c, std::ostream* out) {
  *out << c.what;
}

StreamSettings withLength(std::size_t length) {
  StreamSettings stream = smallStream();
  stream.descriptionLength = static_cast<uint32_t>(length);
  return stream;
}

StreamSettings withTag(const char* tag) {
  StreamSettings stream = smallStream("ZAMJ");
  stream.codecTag = tag;
  return stream;
}

Bytes padded(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

class DescribeTest : public StreamTest, public testing::WithParamInterface<DescribeCase> {};

TEST_P(DescribeTest, AnswersContentLengthAndTheDescription) {
  start(streamRecorder(GetParam().stream));
  CTcpSocket socket;
  const std::string answer =
      exchange(socket, request("DESCRIBE", "Accept: application/h264\r\n", GetParam().url));
  EXPECT_EQ(statusLine(answer), "ZASP/2.0 200 OK");
  EXPECT_EQ(header(answer, "Content-Length:"), std::to_string(GetParam().body.size()));
  EXPECT_EQ(bytesOf(bytesUntilClosed(socket)), GetParam().body) << "the body and nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeTest,
    testing::Values(
        DescribeCase{"by_camera_id", smallStream(), kStreamUrl, padded(kDescriptionFields, 24)},
        DescribeCase{"by_channel", smallStream(), "zasp://127.0.0.1/live#2",
                     padded(kDescriptionFields, 24)},
        DescribeCase{"length_0", withLength(0), kStreamUrl, {}},
        DescribeCase{"length_101", withLength(101), kStreamUrl, padded(kDescriptionFields, 101)},
        DescribeCase{"unknown_tag", withTag("XXXX"), kStreamUrl,
                     padded({'X', 'X', 'X', 'X', 0, 0, 64, 0, 48, 0}, 24)}),
    [](const testing::TestParamInfo<DescribeCase>& testInfo) {
      return std::string(testInfo.param.what);
    });

struct RefusalCase {
  const char* what;
  std::string request;
  const char* statusLine;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.what;
}

class StreamRefusalTest : public StreamTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(StreamRefusalTest, AnswersTheRefusalAndKeepsNoConnection) {
  StreamSettings refused = smallStream();
  refused.faults.setupStatus = 403;
  RecorderConfig config = streamRecorder(smallStream());
  CameraConfig other = testCamera(6, 3, 3, "Gate", "Z", false);
  other.stream = refused;
  config.cameras.push_back(other);
  config.methodStatus = {{"ENABLEAUDIOVIDEO", 503}};
  start(config);
  CTcpSocket socket;
  EXPECT_EQ(statusLine(exchange(socket, GetParam().request)), GetParam().statusLine);
  EXPECT_EQ(bytesUntilClosed(socket), "");
}

const std::string kSetupHeaders =
    "User-Session-No: 1\r\nTransport: TCP\r\nEnableAudio: 0\r\nEnableVideo: 1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamRefusalTest,
    testing::Values(
        RefusalCase{"describe_no_camera",
                    "DESCRIBE zasp://127.0.0.1/live#9_H.264 ZASP/2.0\r\nCSeq: 0\r\n\r\n",
                    "ZASP/2.0 404 Not Found"},
        RefusalCase{"describe_version_1",
                    "DESCRIBE zasp://127.0.0.1/live#5_H.264 ZASP/1.0\r\nCSeq: 0\r\n\r\n",
                    "ZASP/2.0 400 Bad Request"},
        RefusalCase{
            "setup_no_channel",
            "SETUP zasp://127.0.0.1/live#4 ZASP/2.0\r\nCSeq: 0\r\n" + kSetupHeaders + "\r\n",
            "ZASP/2.0 404 Not Found"},
        RefusalCase{
            "setup_refused_by_the_camera",
            "SETUP zasp://127.0.0.1/live#6_H.264 ZASP/2.0\r\nCSeq: 0\r\n" + kSetupHeaders + "\r\n",
            "ZASP/2.0 403 Forbidden"},
        RefusalCase{"play_no_session",
                    "PLAY zasp://127.0.0.1/live#5_H.264 ZASP/2.0\r\nCSeq: 0\r\nSession: 70\r\n\r\n",
                    "ZASP/2.0 454 Session Not Found"},
        RefusalCase{"play_without_session",
                    "PLAY zasp://127.0.0.1/live#5_H.264 ZASP/2.0\r\nCSeq: 0\r\n\r\n",
                    "ZASP/2.0 454 Session Not Found"},
        RefusalCase{"switch_by_method_status",
                    "ENABLEAUDIOVIDEO zasp://127.0.0.1/live#5_H.264 ZASP/2.0\r\nCSeq: 0\r\n"
                    "Session: 70\r\nEnableAudio: 1\r\nEnableVideo: 1\r\n\r\n",
                    "ZASP/2.0 503 Service Unavailable"}),
    [](const testing::TestParamInfo<RefusalCase>& testInfo) {
      return std::string(testInfo.param.what);
    });

TEST_F(StreamTest, SetupNeedsALiveUserSessionWhenTheRecorderChecks) {
  start(streamRecorder(smallStream(), true));
  EXPECT_EQ(statusLine(exchange(setupRequest(false, true, 12345))), "ZASP/2.0 401 Unauthorized");
  const uint32_t user = sessionNumber();
  CTcpSocket media;
  EXPECT_EQ(statusLine(exchange(media, setupRequest(false, true, user))), "ZASP/2.0 200 OK");
}

TEST_F(StreamTest, ACameraRefusingItsFirstSetupsTakesTheNextOne) {
  StreamSettings refusing = smallStream();
  refusing.faults.setupStatus = 503;
  refusing.faults.setupRefusals = 2;
  start(streamRecorder(refusing));
  // Counted over the camera's profiles.
  EXPECT_EQ(statusLine(exchange(setupRequest(false, true))), "ZASP/2.0 503 Service Unavailable");
  EXPECT_EQ(statusLine(exchange(
                request("SETUP", "User-Session-No: 1\r\n", "zasp://127.0.0.1/live#5_Low"))),
            "ZASP/2.0 503 Service Unavailable");
  CTcpSocket media;
  EXPECT_EQ(setUp(media), 70u);
  CTcpSocket again;
  EXPECT_EQ(setUp(again), 71u);
}

TEST_F(StreamTest, SessionNumbersCountUpAndAreLoggedWithTheSetup) {
  start(streamRecorder(smallStream()));
  CTcpSocket first;
  CTcpSocket second;
  EXPECT_EQ(setUp(first), 70u);
  EXPECT_EQ(setUp(second), 71u);
  EXPECT_EQ(play(71), "ZASP/2.0 200 OK");
  first.close();
  second.close();
  std::vector<uint32_t> logged;
  for (const auto& entry : logEntries()) {
    if (entry["method"] == "SETUP") logged.push_back(entry["streamSession"]);
  }
  EXPECT_EQ(logged, (std::vector<uint32_t>{70, 71}));
}

TEST_F(StreamTest, NothingIsSentBeforePlay) {
  start(streamRecorder(smallStream()));
  CTcpSocket media;
  setUp(media);
  finishSending(media);
  EXPECT_EQ(bytesUntilClosed(media), "") << "closed when the client ended its side";
}

}  // namespace
}  // namespace pocketeye::recorder_sim
