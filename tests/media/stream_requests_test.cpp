#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/fake_decoder_log.h"
#include "media/fake_stream_decoder.h"
#include "media/media_packet_bytes.h"
#include "media/scripted_recorder.h"
#include "media/stream_answers.h"
#include "media/stream_session.h"

namespace pocketeye {
namespace {

using testing::ScriptedRecorder;

const std::string kUrl = "zasp://127.0.0.1/live#cam7";
const std::string kGuid = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

class StreamRequestsTest : public ::testing::Test {
 protected:
  StreamRequestsTest() : session(testing::fakeDecoderFactory(decoders)) {
    session.setPort(recorder.port());
    session.setUserSessionNumber(77);
    session.setClientGuid(kGuid);
  }

  ScriptedRecorder recorder;
  testing::FakeDecoderLog decoders;
  CStreamSession session;
};

TEST_F(StreamRequestsTest, RequestsCarryTheirExactTextsAndCountFromZero) {
  // Flags changed before the set-up go out with it and nothing else.
  session.setMediaFlags(false, true);
  session.setAudioEnabled(true);
  EXPECT_EQ(recorder.connections(), 0);

  ASSERT_TRUE(session.openStream(kUrl));
  ASSERT_TRUE(session.createDecoder());
  session.startStream();
  session.setMediaFlags(false, false);
  session.setAudioEnabled(true);

  const std::vector<std::string> expected = {
      "DESCRIBE zasp://127.0.0.1/live#cam7 ZASP/2.0\r\nCSeq: 0\r\n"
      "Accept: application/h264\r\n\r\n",
      "SETUP zasp://127.0.0.1/live#cam7 ZASP/2.0\r\nCSeq: 1\r\nUser-Session-No: 77\r\n"
      "Transport: TCP\r\nEnableAudio: 1\r\nEnableVideo: 1\r\nClient-GUID: " +
          kGuid + "\r\n\r\n",
      "PLAY zasp://127.0.0.1/live#cam7 ZASP/2.0\r\nCSeq: 2\r\nSession: 4242\r\n\r\n",
      "ENABLEAUDIOVIDEO zasp://127.0.0.1/live#cam7 ZASP/2.0\r\nCSeq: 3\r\nSession: 4242\r\n"
      "EnableAudio: 0\r\nEnableVideo: 0\r\n\r\n",
      "ENABLEAUDIOVIDEO zasp://127.0.0.1/live#cam7 ZASP/2.0\r\nCSeq: 4\r\nSession: 4242\r\n"
      "EnableAudio: 1\r\nEnableVideo: 0\r\n\r\n",
  };
  EXPECT_EQ(recorder.requests(), expected);
  EXPECT_TRUE(decoders.record(0).started);

  // Every session counts on its own.
  CStreamSession another(testing::fakeDecoderFactory(decoders));
  another.setPort(recorder.port());
  EXPECT_TRUE(another.describe(kUrl));
  EXPECT_EQ(recorder.requests().back(),
            "DESCRIBE zasp://127.0.0.1/live#cam7 ZASP/2.0\r\nCSeq: 0\r\n"
            "Accept: application/h264\r\n\r\n");
}

TEST_F(StreamRequestsTest, TheDescriptionComesFromTheDescribeBody) {
  const std::string description = testing::descriptionBytes("ZAMJ", 640, 480, 24);
  recorder.setAnswer("DESCRIBE", ScriptedRecorder::describeAnswer(description));
  ASSERT_TRUE(session.openStream(kUrl));
  const StreamDescription described = session.description();
  EXPECT_EQ(std::string(described.view().begin(), described.view().end()), description);
  EXPECT_EQ(described.codecTag(), "ZAMJ");
  EXPECT_EQ(described.width(), 640);
  EXPECT_EQ(described.height(), 480);
  EXPECT_FALSE(session.hasDecoder());
  ASSERT_TRUE(session.createDecoder());
  EXPECT_EQ(decoders.record(0).description,
            std::vector<uint8_t>(description.begin(), description.end()));
}

TEST(StreamDescribeTest, ContentLengthMustBeOneToOneHundred) {
  struct Case {
    const char* name;
    std::string answer;
    int32_t result;
    std::string failure;  // what the open's failure describes
  };
  const std::string hundred(100, 'd');
  const Case cases[] = {
      {"length 100", ScriptedRecorder::describeAnswer(hundred), kResultOk, ""},
      {"length 1", ScriptedRecorder::describeAnswer("d"), kResultOk, ""},
      {"length 0", ScriptedRecorder::describeAnswer(""), kResultNoConnection,
       "DESCRIBE answer: description of 0 bytes, not 1 to 100"},
      {"length 101", ScriptedRecorder::describeAnswer(hundred + "d"), kResultNoConnection,
       "DESCRIBE answer: description of 101 bytes, not 1 to 100"},
      {"negative length", "ZASP/2.0 200 OK\r\nContent-Length: -5\r\n\r\n", kResultNoConnection,
       "DESCRIBE answer: description of -5 bytes, not 1 to 100"},
      {"no length", "ZASP/2.0 200 OK\r\n\r\n" + hundred, kResultNoConnection,
       "DESCRIBE answer: description of 0 bytes, not 1 to 100"},
      {"body cut short", "ZASP/2.0 200 OK\r\nContent-Length: 20\r\n\r\nshort", kResultNoConnection,
       "DESCRIBE answer: the recorder closed the connection"},
      {"status 404", "ZASP/2.0 404 Not Found\r\nContent-Length: 1\r\n\r\nd", kResultNoConnection,
       "DESCRIBE answer: status 404 Not Found"},
      {"answer of the other version", "ZASP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nd",
       kResultNoConnection, "DESCRIBE answer: no ZASP/2.0 status"},
  };
  for (const Case& c : cases) {
    ScriptedRecorder recorder;
    recorder.setAnswer("DESCRIBE", c.answer);
    testing::FakeDecoderLog decoders;
    CStreamSession session(testing::fakeDecoderFactory(decoders));
    session.setPort(recorder.port());
    const Outcome<void> opened = session.openStream(kUrl);
    EXPECT_EQ(streamResult(opened), c.result) << c.name;
    EXPECT_EQ(opened ? "" : opened.failure().describe(), c.failure) << c.name;
    // A failed DESCRIBE goes no further.
    EXPECT_EQ(recorder.connections(), c.result == kResultOk ? 2 : 1) << c.name;
  }
}

TEST(StreamSetupTest, AFailedSetupReturnsItsResultAndLeavesABreakNotice) {
  struct Case {
    const char* name;
    std::string answer;
    int32_t result;
    std::string failure;
  };
  const Case cases[] = {
      {"refused", "ZASP/2.0 403 Forbidden\r\n\r\n", 403, "SETUP answer: status 403 Forbidden"},
      {"no answer", "", kResultStreamUnavailable,
       "SETUP answer: the recorder closed the connection"},
      {"answer of the other version", "ZASP/1.0 200 OK\r\nSession: 5\r\n\r\n",
       kResultStreamUnavailable, "SETUP answer: no ZASP/2.0 status"},
      // Passed on as it stands, a 0 would count as success without a media connection.
      {"status 0", "ZASP/2.0 0 OK\r\nSession: 5\r\n\r\n", kResultStreamUnavailable,
       "SETUP answer: status 0 OK"},
  };
  for (const Case& c : cases) {
    ScriptedRecorder recorder;
    recorder.setAnswer("SETUP", c.answer);
    testing::FakeDecoderLog decoders;
    CStreamSession session(testing::fakeDecoderFactory(decoders));
    session.setPort(recorder.port());
    const Outcome<void> opened = session.openStream(kUrl);
    EXPECT_EQ(streamResult(opened), c.result) << c.name;
    EXPECT_EQ(opened ? "" : opened.failure().describe(), c.failure) << c.name;
    EXPECT_TRUE(session.takeBreakNotice()) << c.name;
    EXPECT_FALSE(session.takeBreakNotice()) << c.name;
    EXPECT_FALSE(session.isBroken()) << c.name;
    // Not set up: a change of flags sends nothing.
    session.setAudioEnabled(true);
    EXPECT_EQ(recorder.connections(), 2) << c.name;
  }
}

TEST_F(StreamRequestsTest, AUrlWithoutSchemeFailsWithoutAnyTraffic) {
  const Outcome<void> opened = session.openStream("127.0.0.1/live#cam7");
  EXPECT_EQ(streamResult(opened), kResultNoConnection);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.failure().describe(), "connect: no host in the stream URL 127.0.0.1/live#cam7");
  EXPECT_EQ(recorder.connections(), 0);
}

TEST_F(StreamRequestsTest, WithoutAReceiverNothingIsBrokenOrFlowingAndNothingPlays) {
  EXPECT_FALSE(session.isBroken());
  EXPECT_FALSE(session.takeBreakNotice());
  EXPECT_FALSE(session.hasMedia());
  ASSERT_TRUE(session.describe(kUrl));
  EXPECT_FALSE(session.play());
  EXPECT_FALSE(session.enableAudioVideo());
  EXPECT_EQ(recorder.requests().size(), 1u);
}

}  // namespace
}  // namespace pocketeye
