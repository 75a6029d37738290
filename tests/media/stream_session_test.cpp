#include "media/stream_session.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/time.h"
#include "media/chunk_builder.h"
#include "media/coded_frame_sink.h"
#include "media/fake_decoder_log.h"
#include "media/fake_stream_decoder.h"
#include "media/media_packet_bytes.h"
#include "media/scripted_recorder.h"
#include "support/loopback_peer.h"

namespace pocketeye {
namespace {

using namespace std::chrono_literals;
using testing::descriptionBytes;
using testing::FakeStreamDecoder;

constexpr auto kSanityBound = 5s;
constexpr int32_t kChannel = 5;
const std::string kDescription = descriptionBytes("H264", 352, 240);

std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> vectorOf(const std::string& text) {
  return {text.begin(), text.end()};
}

MediaPacket packetOf(uint16_t kind, const std::string& payload) {
  return MediaPacket{{}, bytesOf(payload), kind};
}

struct Picture {
  int32_t channel;
  bool written;  // its writer filled the rows
  int32_t width;
  int32_t height;
  uint32_t presentationTime;
};

struct AudioBlock {
  int32_t channel;
  std::size_t byteCount;
  int32_t channels;
  int32_t bits;
  int32_t rate;
};

class StreamSessionTest : public ::testing::Test {
 protected:
  StreamSessionTest() : session(testing::fakeDecoderFactory(decoders)) {
    session.setChannel(kChannel);
    session.setCallbacks(
        [this](int32_t channel, const PictureWriter& write, int32_t width, int32_t height,
               uint32_t presentationTime) {
          std::array<uint8_t, kPictureRowAlignment> rows{};
          const bool written =
              write(rows, rows.size(), {width, height}) && rows[0] == 1 && rows[1] == 2;
          std::lock_guard lock(mutex);
          pictures.push_back({channel, written, width, height, presentationTime});
        },
        [this](int32_t channel, const uint8_t*, std::size_t byteCount, int32_t channels,
               int32_t bits, int32_t rate) {
          std::lock_guard lock(mutex);
          audio.push_back({channel, byteCount, channels, bits, rate});
        });
  }
  ~StreamSessionTest() override { setTimeGetTimeOffsetForTesting(0); }

  // An in-band description, as the receiver hands it on.
  void describeInBand(const std::string& description) {
    session.onPacket(packetOf(kDescriptionPacketKind, description));
  }

  // Plays the decoder's thread: hands one decoded picture to the newest decoder's bridge.
  std::future<void> decodePicture(uint32_t presentationTime) {
    const auto bridge = decoders.record(decoders.count() - 1).bridge;
    return std::async(std::launch::async, [bridge, presentationTime] {
      const PictureWriter write = [](std::span<uint8_t> rows, std::size_t, Size) {
        rows[0] = 1;
        rows[1] = 2;
        return true;
      };
      DecodedFrameInfo info{DecodedFrameInfo::Kind::kPicture, 1, 1, 30000, presentationTime};
      info.writePicture = &write;
      bridge(kChannel, nullptr, 2, info, 0, 0);
    });
  }

  std::vector<Picture> delivered() {
    std::lock_guard lock(mutex);
    return pictures;
  }

  testing::FakeDecoderLog decoders;
  CStreamSession session;
  std::mutex mutex;
  std::vector<Picture> pictures;  // guarded by mutex
  std::vector<AudioBlock> audio;  // guarded by mutex
};

TEST_F(StreamSessionTest, OnlyADescriptionWithNewBytesReplacesTheDecoder) {
  struct Case {
    const char* name;
    std::string next;
    std::size_t decoders;
  };
  const Case cases[] = {
      {"identical bytes", kDescription, 1},
      {"a prefix of the current one", kDescription.substr(0, 8), 1},
      {"another picture size", descriptionBytes("H264", 704, 480), 2},
      {"another codec", descriptionBytes("ZAMJ", 352, 240), 2},
      // The description area holds 100 bytes; DESCRIBE refuses a longer one too.
      {"longer than a description", kDescription + std::string(90, 'x'), 1},
  };
  for (const Case& c : cases) {
    testing::FakeDecoderLog log;
    CStreamSession fresh(testing::fakeDecoderFactory(log));
    fresh.onPacket(packetOf(kDescriptionPacketKind, kDescription));
    fresh.onPacket(packetOf(kDescriptionPacketKind, c.next));
    ASSERT_EQ(log.count(), c.decoders) << c.name;
    const auto first = log.record(0);
    EXPECT_TRUE(first.started) << c.name;
    EXPECT_EQ(first.stopped && first.closed, c.decoders == 2) << c.name;
    if (c.decoders == 2) {
      EXPECT_EQ(log.record(1).description, vectorOf(c.next)) << c.name;
      EXPECT_TRUE(log.record(1).started) << c.name;
      EXPECT_EQ(fresh.description().view().size(), c.next.size()) << c.name;
    }
  }
}

TEST_F(StreamSessionTest, ADescriptionNoDecoderTakesLeavesTheSessionWithout) {
  for (const std::string& tag :
       {std::string(testing::kUnknownTag), std::string(FakeStreamDecoder::kRefusedTag)}) {
    testing::FakeDecoderLog log;
    CStreamSession fresh(testing::fakeDecoderFactory(log));
    fresh.onPacket(packetOf(kDescriptionPacketKind, kDescription));
    fresh.onPacket(packetOf(kDescriptionPacketKind, descriptionBytes(tag, 352, 240)));
    EXPECT_FALSE(fresh.hasDecoder()) << tag;
    EXPECT_TRUE(log.record(0).closed) << tag;
    // Media without a decoder goes nowhere.
    fresh.onPacket(packetOf(1, "picture"));
    EXPECT_TRUE(log.record(0).pushes.empty()) << tag;
  }
}

// Takes what a carried stream hands on, on the test's own thread.
struct CodedFrameLog : CodedFrameSink {
  struct Frame {
    uint16_t frameType;
    std::vector<uint8_t> data;
    uint32_t presentationTime;
  };
  void onStreamDescription(const StreamDescription& description) override {
    descriptions.push_back(description.codecTag());
  }
  void onCodedFrame(const CodedFrame& frame) override {
    frames.push_back(
        {frame.frameType, {frame.data.begin(), frame.data.end()}, frame.presentationTime});
  }
  std::vector<std::string> descriptions;
  std::vector<Frame> frames;
};

// A stream carried as it came hands on every chunk with its payload's time, and no description
// makes it decode.
TEST_F(StreamSessionTest, ACarriedStreamHandsOnEveryChunkAndIsNeverDecoded) {
  testing::FakeDecoderLog log;
  CStreamSession carried(testing::fakeDecoderFactory(log));
  CodedFrameLog sink;
  carried.setCodedFrameSink(&sink);
  carried.onPacket(packetOf(kDescriptionPacketKind, kDescription));
  carried.onPacket(packetOf(kDescriptionPacketKind, descriptionBytes("ZAMJ", 352, 240)));
  EXPECT_EQ(sink.descriptions, (std::vector<std::string>{"H264", "ZAMJ"}));
  EXPECT_EQ(log.count(), 0u);

  const std::vector<uint8_t> picture{0, 0, 0, 1, 0x65};
  const std::vector<uint8_t> sound{0x12, 0x34};
  testing::ChunkBuilder payload;
  payload.add(FrameChunk::kKeyPicture, 40, picture).add(FrameChunk::kG726Audio, 20, sound);
  const uint32_t before = timeGetTime();
  carried.onPacket(MediaPacket{{}, payload.payload(), 1});
  const uint32_t after = timeGetTime();
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].frameType, FrameChunk::kKeyPicture);
  EXPECT_EQ(sink.frames[0].data, picture);
  EXPECT_EQ(sink.frames[1].frameType, FrameChunk::kG726Audio);
  EXPECT_EQ(sink.frames[1].data, sound);
  for (const auto& frame : sink.frames) {
    // The first chunk's interval times the whole payload, as a decoder would show it.
    EXPECT_GE(frame.presentationTime, before + 40);
    EXPECT_LE(frame.presentationTime, after + 40);
  }
}

TEST_F(StreamSessionTest, MediaIsPushedWithItsPresentationTime) {
  describeInBand(kDescription);
  const std::string payload = "chunks of a picture";
  const uint32_t before = timeGetTime();
  session.onPacket(packetOf(2, payload));
  const uint32_t after = timeGetTime();
  ASSERT_TRUE(session.hasDecoder());
  const auto pushes = decoders.record(0).pushes;
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].payload, vectorOf(payload));
  EXPECT_TRUE(pushes[0].keyFlag);
  ASSERT_EQ(pushes[0].presentationTimes.size(), 1u);
  EXPECT_GE(pushes[0].presentationTimes[0], before + FakeStreamDecoder::kIntervalMs);
  EXPECT_LE(pushes[0].presentationTimes[0], after + FakeStreamDecoder::kIntervalMs);
  int32_t width = 0;
  int32_t height = 0;
  EXPECT_TRUE(session.decoderPictureSize(width, height));
  EXPECT_EQ(width, 352);
}

// Holding a picture until its time is the wall's business: the receiver's thread, which
// decodes, never waits.
TEST_F(StreamSessionTest, PicturesAreHandedOnAtOnceWithTheirPresentationTime) {
  describeInBand(kDescription);
  const std::array<int64_t, 3> fromNow{-1000, 0, 3000};
  for (const int64_t offset : fromNow) {
    const auto presentation = static_cast<uint32_t>(timeGetTime() + offset);
    auto decoding = decodePicture(presentation);
    ASSERT_EQ(decoding.wait_for(1s), std::future_status::ready) << offset;
    const Picture picture = delivered().back();
    EXPECT_EQ(picture.channel, kChannel) << offset;
    EXPECT_EQ(picture.presentationTime, presentation) << offset;
    EXPECT_TRUE(picture.written) << offset << ": the decoder's writer reached the callback";
  }
  EXPECT_EQ(delivered().size(), fromNow.size());
}

TEST_F(StreamSessionTest, AudioGoesOutWithDefaultsForWhatIsNotGiven) {
  struct Case {
    int32_t channels, bits, rate;
    int32_t expectedChannels, expectedBits, expectedRate;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 16, 16000}, {1, 16, 8000, 1, 16, 8000}, {2, 8, 0, 2, 8, 16000}};
  describeInBand(kDescription);
  const auto bridge = decoders.record(0).bridge;
  const uint8_t samples[640] = {};
  for (const Case& c : cases) {
    bridge(kChannel, samples, sizeof(samples),
           DecodedFrameInfo{DecodedFrameInfo::Kind::kAudio, 0, c.bits, 0, 0}, c.channels, c.rate);
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(audio.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(audio[i].channel, kChannel);
    EXPECT_EQ(audio[i].byteCount, sizeof(samples));
    EXPECT_EQ(audio[i].channels, cases[i].expectedChannels) << i;
    EXPECT_EQ(audio[i].bits, cases[i].expectedBits) << i;
    EXPECT_EQ(audio[i].rate, cases[i].expectedRate) << i;
  }
}

TEST_F(StreamSessionTest, WithoutAPictureCallbackNothingIsHandedOn) {
  int audioBlocks = 0;
  session.setCallbacks(nullptr, [&](int32_t, const uint8_t*, std::size_t, int32_t, int32_t,
                                    int32_t) { ++audioBlocks; });
  describeInBand(kDescription);
  const auto bridge = decoders.record(0).bridge;
  const uint8_t samples[4] = {};
  bridge(kChannel, samples, sizeof(samples), DecodedFrameInfo{DecodedFrameInfo::Kind::kAudio}, 1,
         8000);
  EXPECT_EQ(audioBlocks, 0);
  // A picture callback without an audio one: audio is dropped, not called through nothing.
  session.setCallbacks([](int32_t, const PictureWriter&, int32_t, int32_t, uint32_t) {}, nullptr);
  EXPECT_NO_THROW(bridge(kChannel, samples, sizeof(samples),
                         DecodedFrameInfo{DecodedFrameInfo::Kind::kAudio}, 1, 8000));
}

// The whole way: requests to a recorder on loopback, then packets on the media connection.
TEST_F(StreamSessionTest, PacketsOnTheMediaConnectionReachTheDecoder) {
  testing::ScriptedRecorder recorder;
  recorder.setAnswer("DESCRIBE", testing::ScriptedRecorder::describeAnswer(kDescription));
  session.setPort(recorder.port());
  ASSERT_TRUE(session.openStream("zasp://127.0.0.1/live#1"));
  ASSERT_TRUE(session.createDecoder());
  session.startStream();
  const int media = recorder.mediaHandle();
  ASSERT_GE(media, 0);

  testing::writeAll(media, testing::mediaPacket(kDescriptionPacketKind, kDescription));
  pollfd entry{media, POLLIN, 0};
  ASSERT_EQ(::poll(&entry, 1, 5000), 1);
  EXPECT_EQ(testing::readBytes(media, 4), std::string("\x0F\x00\x00\xF0", 4));
  EXPECT_FALSE(session.hasMedia());
  EXPECT_EQ(decoders.count(), 1u);

  testing::writeAll(media, testing::mediaPacket(2, "picture one"));
  ASSERT_TRUE(decoders.waitForPushes(0, 1));
  EXPECT_TRUE(session.hasMedia());
  EXPECT_EQ(decoders.record(0).pushes[0].payload, vectorOf("picture one"));

  const std::string larger = descriptionBytes("H264", 704, 480);
  testing::writeAll(media, testing::mediaPacket(kDescriptionPacketKind, larger) +
                               testing::mediaPacket(2, "picture two"));
  ASSERT_TRUE(decoders.waitForPushes(1, 1));
  EXPECT_EQ(session.description().width(), 704);
  EXPECT_TRUE(decoders.record(0).closed);
  EXPECT_FALSE(session.isBroken());

  ::shutdown(media, SHUT_RDWR);
  const auto deadline = std::chrono::steady_clock::now() + kSanityBound;
  while (!session.isBroken() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(session.isBroken());
  EXPECT_TRUE(session.takeBreakNotice());
}

}  // namespace
}  // namespace pocketeye
