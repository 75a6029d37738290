/*
 * Streams made on the spot by real encoders, and hand-built payloads, are pushed through
 * CVideoDecoder, and the tests check what reaches the frame callback, the log file and the picture
 * budget. A test describes the stream, registers a FrameRecorder, starts the decoder, pushes
 * payloads and reads the recorded deliveries after stopping it. The encoded picture is a pattern
 * of four coloured quadrants, so one comparison shows wrong colours, lost edges, scaling and
 * turning alike. Audio is compared sample by sample with a separate CG726Decoder. The log path is
 * shared by the whole process, so the fixture sets it before each test and resets it afterwards.
 */
#include "media/video_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "media/chunk_builder.h"
#include "media/decoder_harness.h"
#include "media/decoder_log.h"
#include "media/g726_decoder.h"
#include "media/pattern_encoder.h"
#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

using testing::ChunkBuilder;
using testing::Delivery;
using testing::EncoderSettings;
using testing::FrameRecorder;
using testing::Inspectable;
using testing::looksLike;
using testing::PatternEncoder;
using testing::pushAndSettle;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kKey = FrameChunk::kKeyPicture;
constexpr uint16_t kTurnedKey = FrameChunk::kTurnedKeyPicture;
// A picture that is no key picture: it is of use only after a key picture that the decoder has
// accepted.
constexpr uint16_t kPicture = 2;
constexpr uint16_t kAudio = FrameChunk::kG726Audio;
// Expected back as the frame rate 25000, which is 1,000,000 / 40.
constexpr uint32_t kInterval = 40;
constexpr int32_t kChannel = 5;

// With zerolatency x264 holds no pictures back, so each encoded picture can be pushed at once.
// With forced-idr a requested key picture is one that decoding can start from.
EncoderSettings x264At(int width, int height) {
  return {"libx264",
          width,
          height,
          "yuv420p",
          {{"preset", "ultrafast"}, {"tune", "zerolatency"}, {"forced-idr", "1"}}};
}

EncoderSettings mpeg4At(int width, int height) {
  return {"mpeg4", width, height};
}

// Every chunk made here carries kInterval, audio included. Tests that need another interval,
// several chunks or a false size use ChunkBuilder directly.
Bytes payloadOf(uint16_t frameType, const Bytes& data) {
  return ChunkBuilder().add(frameType, kInterval, data).payload();
}

// The pattern's quadrants, and the corners, which catch a conversion that leaves a row's end.
void expectPattern(const Delivery& picture, bool turned) {
  const int w = picture.info.width;
  const int h = picture.info.heightOrSampleBits;
  // A turned picture is rotated by 180 degrees, so the lookup is mirrored on both axes and the
  // expectations below stay the same. In a 352 x 240 picture the pattern's corner (0, 0) is then
  // read at (351, 239).
  const auto at = [&](int x, int y) {
    return turned ? picture.colourAt(w - 1 - x, h - 1 - y) : picture.colourAt(x, y);
  };
  EXPECT_TRUE(looksLike(at(w / 4, h / 4), testing::kTopLeft));
  EXPECT_TRUE(looksLike(at(3 * w / 4, h / 4), testing::kTopRight));
  EXPECT_TRUE(looksLike(at(w / 4, 3 * h / 4), testing::kBottomLeft));
  EXPECT_TRUE(looksLike(at(3 * w / 4, 3 * h / 4), testing::kBottomRight));
  EXPECT_TRUE(looksLike(at(0, 0), testing::kTopLeft));
  EXPECT_TRUE(looksLike(at(w - 1, 0), testing::kTopRight));
  EXPECT_TRUE(looksLike(at(0, h - 1), testing::kBottomLeft));
  EXPECT_TRUE(looksLike(at(w - 1, h - 1), testing::kBottomRight));
}

using testing::contentOf;

class VideoDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override { setDecoderLogPath(logPath_); }
  // The path lies in folder_, which goes away with the fixture, so nothing may go on logging to it
  // after the test.
  void TearDown() override { setDecoderLogPath("/dev/null"); }

  // A template, so that a plain CVideoDecoder and one wrapped in Inspectable can both be started.
  // Channel and callback are set before the start, so that no picture can be delivered without
  // them. A failing ASSERT leaves only this helper, not the test that called it.
  template <typename Decoder>
  void start(Decoder& decoder, const Bytes& description) {
    ASSERT_TRUE(decoder.initDecoder(description));
    decoder.setChannel(kChannel);
    decoder.setFrameCallback(recorder_.callback());
    ASSERT_TRUE(decoder.startDecoder());
  }

  std::string log() const { return contentOf(logPath_); }

  // Must stay ahead of logPath_, which is initialised from it: members are initialised in the
  // order of their declaration.
  testing::TemporaryFolder folder_;
  const std::filesystem::path logPath_ = folder_.path() / "decerr.log";
  // Belongs to the fixture and so outlives a decoder local to a test, whose callback writes into
  // it.
  FrameRecorder recorder_;
};

// --- Pictures ---------------------------------------------------------------------------------

struct PatternCase {
  std::string name;
  std::string tag;
  EncoderSettings settings;
};

class VideoDecoderPattern : public VideoDecoderTest,
                            public ::testing::WithParamInterface<PatternCase> {};

TEST_P(VideoDecoderPattern, DeliversTheKnownPatternInRgb565WithItsInfo) {
  const EncoderSettings& settings = GetParam().settings;
  PatternEncoder encoder(settings);
  const Bytes key = encoder.encode(true);
  const Bytes next = encoder.encode();
  CVideoDecoder decoder;
  // The description says 352 x 240 in every case, while most cases encode another size: the sizes
  // expected below must come from the stream.
  start(decoder, testing::description(GetParam().tag, 352, 240));
  // One time is given for two payloads, and both pictures are expected to carry it.
  pushAndSettle(decoder, {payloadOf(kKey, key), payloadOf(kPicture, next)}, {123456});
  decoder.stopDecoder();

  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 2U);
  for (const Delivery& picture : deliveries) {
    ASSERT_TRUE(picture.isPicture());
    EXPECT_EQ(picture.channel, kChannel);
    EXPECT_EQ(picture.info.width, settings.width);
    EXPECT_EQ(picture.info.heightOrSampleBits, settings.height);
    EXPECT_EQ(picture.info.frameRate, 25000);
    EXPECT_EQ(picture.info.presentationTime, 123456U);
    // Two bytes for each pixel and no padding at the row ends: 100 x 76 gives 15,200 bytes.
    EXPECT_EQ(picture.data.size(), static_cast<std::size_t>(settings.width * settings.height * 2));
    // Channels and sample rate belong to audio and stay 0 for a picture.
    EXPECT_EQ(picture.channels, 0);
    EXPECT_EQ(picture.sampleRate, 0);
    expectPattern(picture, false);
  }
  int32_t width = 0;
  int32_t height = 0;
  // The size can still be asked for after the decoder has been stopped.
  decoder.pictureSize(width, height);
  EXPECT_EQ(width, settings.width);
  EXPECT_EQ(height, settings.height);
}

// Sizes such as 100 x 76 and 98 x 74 are no multiples of the 16-pixel blocks these codecs work in.
// H.264 codes 112 x 80 for the first and crops it, and the surplus must not be delivered. The
// three MPEG-4 cases share one encoder and differ in tag and size.
INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderPattern,
                         ::testing::Values(PatternCase{"H264", "H264", x264At(352, 240)},
                                           PatternCase{"H264Cropped", "H264", x264At(100, 76)},
                                           PatternCase{"Mpeg4AsZAM4", "ZAM4", mpeg4At(352, 288)},
                                           PatternCase{"Mpeg4AsZAVO", "ZAVO", mpeg4At(176, 144)},
                                           PatternCase{"Mpeg4AsM4NP", "M4NP", mpeg4At(98, 74)}),
                         [](const auto& testCase) { return testCase.param.name; });

// --- Size changes -----------------------------------------------------------------------------

struct SizeCase {
  std::string name;
  std::string tag;
  EncoderSettings settings;
};

class VideoDecoderSizeChange : public VideoDecoderTest,
                               public ::testing::WithParamInterface<SizeCase> {};

// Pictures go from the codec straight into their surfaces: the output buffer, which holds audio,
// keeps its size.
TEST_P(VideoDecoderSizeChange, KeyPictureOfANewSizeReopensTheCodec) {
  const EncoderSettings& settings = GetParam().settings;
  Inspectable<CVideoDecoder> decoder;
  start(decoder, testing::description(GetParam().tag, 352, 240));
  // The codec is open at the described size before any picture has come, so the size checked after
  // the push can only be due to the key picture.
  ASSERT_EQ(decoder.openedCodecSize(), (PictureSize{352, 240}));
  pushAndSettle(decoder, {payloadOf(kKey, testing::encodeKeyPicture(settings))});
  decoder.stopDecoder();

  const PictureSize probed{settings.width, settings.height};
  EXPECT_EQ(decoder.openedCodecSize(), probed);
  // The same capacity is expected for every case. A 1024 x 768 picture needs 1,572,864 bytes in
  // RGB565 and would not fit.
  EXPECT_EQ(decoder.outputCapacity(), 829440U);
  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 1U);
  EXPECT_EQ(deliveries[0].info.width, probed.width);
  expectPattern(deliveries[0], false);
}

// Both sizes exceed the described 352 x 240. Measured against the output buffer's 829,440 bytes,
// 704 x 480 takes less, 675,840, and 1024 x 768 takes more.
INSTANTIATE_TEST_SUITE_P(Probes, VideoDecoderSizeChange,
                         ::testing::Values(SizeCase{"H264Grows", "H264", x264At(1024, 768)},
                                           SizeCase{"H264Smaller", "H264", x264At(704, 480)},
                                           SizeCase{"Mpeg4Grows", "ZAM4", mpeg4At(1024, 768)},
                                           SizeCase{"M4npSmaller", "M4NP", mpeg4At(704, 480)}),
                         [](const auto& testCase) { return testCase.param.name; });

// The budget has room for the description's 352 x 240, not for the 1024 x 768 that the key
// pictures claim, until it grows.
TEST_F(VideoDecoderTest, PicturesPastTheBudgetAreNotDecodedUntilAKeyPictureFits) {
  PatternEncoder encoder(x264At(1024, 768));
  // One byte short of what the key picture needs, so the refusal is tested right at the limit.
  // Budget and list are declared before the decoder and so outlive it.
  CPictureBudget budget(CPictureBudget::bytesFor({1024, 768}) - 1);
  std::vector<bool> told;
  CVideoDecoder decoder;
  decoder.setPictureBudget(budget, [&](bool overBudget) { told.push_back(overBudget); });
  start(decoder, testing::description("H264", 352, 240));
  pushAndSettle(decoder,
                {payloadOf(kKey, encoder.encode(true)), payloadOf(kPicture, encoder.encode()),
                 payloadOf(kPicture, encoder.encode())});
  EXPECT_TRUE(recorder_.deliveries().empty());
  // Three pictures were left aside but the callback ran once: it reports a change of state, not
  // each picture.
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_EQ(log(), "") << "a picture left aside is no decoding error";

  budget.setBytes(CPictureBudget::kDefaultBytes);
  pushAndSettle(decoder, {payloadOf(kPicture, encoder.encode())});
  EXPECT_TRUE(recorder_.deliveries().empty()) << "only a key picture says its size anew";
  pushAndSettle(decoder,
                {payloadOf(kKey, encoder.encode(true)), payloadOf(kPicture, encoder.encode())});
  decoder.stopDecoder();
  EXPECT_EQ(recorder_.deliveries().size(), 2U);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  // The new size has replaced the described one in the account rather than being added to it, and
  // it is still counted after the stop.
  EXPECT_EQ(budget.taken(), CPictureBudget::bytesFor({1024, 768}));
}

// Larger than any screen: written at the shown size, with the whole pattern.
TEST_F(VideoDecoderTest, APictureLargerThanAnyScreenIsDeliveredScaledDown) {
  PatternEncoder encoder(x264At(2560, 1440));
  CVideoDecoder decoder;
  start(decoder, testing::description("H264", 2560, 1440));
  pushAndSettle(decoder, {payloadOf(kKey, encoder.encode(true))});
  decoder.stopDecoder();
  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 1U);
  // Both sides shrink by the same factor, 3/4: 2560 becomes 1920 and 1440 becomes 1080, so the
  // proportions are kept.
  EXPECT_EQ(deliveries[0].info.width, 1920);
  EXPECT_EQ(deliveries[0].info.heightOrSampleBits, 1080);
  expectPattern(deliveries[0], false);
}

TEST_F(VideoDecoderTest, AKeyPictureWithoutSizeIsLoggedAndStillDecoded) {
  PatternEncoder encoder(x264At(352, 240));
  Bytes key = encoder.encode(true);
  // Three-byte start codes only: the probe finds no sequence parameter set, the codec does.
  key.erase(key.begin());
  Inspectable<CVideoDecoder> decoder;
  // The described size has to be the true one here, because the key picture gives the probe no
  // size to correct it with.
  start(decoder, testing::description("H264", 352, 240));
  pushAndSettle(decoder, {payloadOf(kKey, key)});
  decoder.stopDecoder();

  EXPECT_EQ(recorder_.deliveries().size(), 1U);
  EXPECT_EQ(decoder.outputCapacity(), 829440U);
  // The search starts at the closing bracket, so what the entry holds before it does not matter.
  // The size logged is that of the shortened picture.
  EXPECT_NE(log().find("] channel 5, H264 352x240: GetH264PictureSize Error>>ZaD:p_sz=" +
                       std::to_string(key.size()) +
                       ",p_type=1,time=40,f_rate=25000,bKey=1: no sequence parameter set that "
                       "gives the picture size\n"),
            std::string::npos)
      << log();
}

// --- Turning ----------------------------------------------------------------------------------

TEST_F(VideoDecoderTest, TurnedKeyPictureTurnsEveryPictureUntilThePlainKeyPicture) {
  // One encoder makes the whole stream, since later pictures build on earlier ones. It always
  // encodes the pattern upright; only the chunk type asks for turning.
  PatternEncoder encoder(x264At(352, 240));
  const std::vector<std::pair<uint16_t, bool>> stream = {
      {kTurnedKey, true}, {kPicture, false}, {kPicture, false}, {kKey, true}, {kPicture, false}};
  std::vector<Bytes> payloads;
  for (const auto& [type, key] : stream)
    payloads.push_back(payloadOf(type, encoder.encode(key)));
  CVideoDecoder decoder;
  start(decoder, testing::description("H264", 352, 240));
  pushAndSettle(decoder, payloads);
  decoder.stopDecoder();

  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 5U);
  // The turned key picture switches turning on for itself and the two pictures after it. The plain
  // key picture, the fourth, switches it off for itself and the last one.
  const bool turned[] = {true, true, true, false, false};
  for (std::size_t i = 0; i < deliveries.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    expectPattern(deliveries[i], turned[i]);
  }
}

// --- Chunks -----------------------------------------------------------------------------------

std::vector<int16_t> g726(std::initializer_list<Bytes> blocks) {
  // One decoder runs through all blocks, so each block starts from the state the previous one
  // left. A byte holds two codes, hence two samples: 160 bytes give 320 samples.
  CG726Decoder reference;
  std::vector<int16_t> pcm;
  for (const Bytes& block : blocks) {
    std::vector<int16_t> samples(block.size() * 2);
    reference.decode(block, samples.data());
    pcm.insert(pcm.end(), samples.begin(), samples.end());
  }
  return pcm;
}

// The samples of the second block when both are decoded in one run.
std::vector<int16_t> secondOfRun(const Bytes& first, const Bytes& second) {
  const std::vector<int16_t> both = g726({first, second});
  return {both.begin() + static_cast<std::ptrdiff_t>(first.size() * 2), both.end()};
}

// The step of 37 is odd, so the 160 bytes of a block all differ even though the sum wraps at 256.
// Different seeds give different blocks.
Bytes audioCodes(uint8_t seed) {
  Bytes codes(160);
  for (std::size_t i = 0; i < codes.size(); ++i)
    codes[i] = static_cast<uint8_t>(seed + i * 37);
  return codes;
}

TEST_F(VideoDecoderTest, PictureAndAudioChunksOfOnePayloadAreBothDelivered) {
  const Bytes key = testing::encodeKeyPicture(x264At(176, 144));
  const Bytes codes = audioCodes(0x5A);
  struct Case {
    const char* name;
    Bytes payload;
    uint32_t audioTime;  // the time of the packet's picture number so far, or 0
    std::size_t audioIndex;
  };
  // The packet brings a single time, 777. Audio ahead of the picture is expected with it; audio
  // behind the picture finds no second time and gets 0.
  const std::vector<Case> cases = {
      {"picture first", ChunkBuilder().add(kKey, kInterval, key).add(kAudio, 0, codes).payload(), 0,
       1},
      {"audio first", ChunkBuilder().add(kAudio, 0, codes).add(kKey, kInterval, key).payload(), 777,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Recorder and decoder are new for each case, so no audio state is carried over. The recorder
    // comes first because the decoder's callback writes into it.
    FrameRecorder recorder;
    CVideoDecoder decoder;
    ASSERT_TRUE(decoder.initDecoder(testing::description("H264", 176, 144)));
    decoder.setFrameCallback(recorder.callback());
    decoder.startDecoder();
    pushAndSettle(decoder, {c.payload}, {777});
    decoder.stopDecoder();

    const std::vector<Delivery> deliveries = recorder.deliveries();
    ASSERT_EQ(deliveries.size(), 2U);
    // With two deliveries the picture is at the index the audio does not have.
    EXPECT_TRUE(deliveries[1 - c.audioIndex].isPicture());
    const Delivery& audio = deliveries[c.audioIndex];
    ASSERT_FALSE(audio.isPicture());
    // 160 bytes of codes make 320 samples of two bytes each.
    EXPECT_EQ(audio.data.size(), 640U);
    EXPECT_EQ(audio.samples(), g726({codes}));
    EXPECT_EQ(audio.info.heightOrSampleBits, 16);
    EXPECT_EQ(audio.info.presentationTime, c.audioTime);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.sampleRate, 8000);
  }
}

TEST_F(VideoDecoderTest, AnyOtherChunkTypeRestartsTheAudioState) {
  const Bytes first = audioCodes(0x11);
  const Bytes second = audioCodes(0xC3);
  struct Case {
    const char* name;
    std::vector<Bytes> payloads;
    std::vector<int16_t> secondBlock;
  };
  // The chunk of type 3 is empty and delivers nothing, yet the second block must then decode as if
  // it were the first. A packet boundary alone must not have that effect.
  const std::vector<Case> cases = {
      {"type 3 between",
       {ChunkBuilder().add(kAudio, 0, first).add(3, 0, {}).add(kAudio, 0, second).payload()},
       g726({second})},
      {"adjacent",
       {ChunkBuilder().add(kAudio, 0, first).add(kAudio, 0, second).payload()},
       secondOfRun(first, second)},
      {"across packets",
       {payloadOf(kAudio, first), payloadOf(kAudio, second)},
       secondOfRun(first, second)},
  };
  ASSERT_NE(cases[0].secondBlock, cases[1].secondBlock) << "the state must matter";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRecorder recorder;
    CVideoDecoder decoder;
    ASSERT_TRUE(decoder.initDecoder(testing::description("H264", 176, 144)));
    decoder.setFrameCallback(recorder.callback());
    decoder.startDecoder();
    pushAndSettle(decoder, c.payloads);
    decoder.stopDecoder();

    const std::vector<Delivery> deliveries = recorder.deliveries();
    ASSERT_EQ(deliveries.size(), 2U);
    EXPECT_EQ(deliveries[0].samples(), g726({first}));
    EXPECT_EQ(deliveries[1].samples(), c.secondBlock);
  }
}

TEST_F(VideoDecoderTest, AChunkOverrunningItsPayloadEndsIt) {
  const Bytes key = testing::encodeKeyPicture(x264At(176, 144));
  const Bytes codes = audioCodes(0x42);
  CVideoDecoder decoder;
  start(decoder, testing::description("H264", 176, 144));
  // The first audio chunk claims 161 bytes where 160 are left, the smallest overrun. The second
  // claims a size so near 2^32 that adding as little as 16 to it in 32 bits gives 0. The key
  // picture ahead of the first overrun is still delivered.
  pushAndSettle(decoder,
                {ChunkBuilder()
                     .add(kKey, kInterval, key)
                     .addWithSize(kAudio, 0, codes, static_cast<uint32_t>(codes.size() + 1))
                     .payload(),
                 ChunkBuilder().addWithSize(kAudio, 0, codes, 0xFFFFFFF0).payload(),
                 payloadOf(kAudio, codes)});
  decoder.stopDecoder();

  const std::vector<Delivery> deliveries = recorder_.deliveries();
  ASSERT_EQ(deliveries.size(), 2U);
  EXPECT_TRUE(deliveries[0].isPicture());
  EXPECT_FALSE(deliveries[1].isPicture()) << "the packet after the overrun is decoded";
  EXPECT_EQ(log(), "");
}

TEST_F(VideoDecoderTest, AFailedPictureIsLoggedAndEndsOnlyItsPacket) {
  // No codec is known for the MXPG family, so its pictures cannot be decoded.
  const Bytes picture = {0x00, 0x00, 0x01, 0xB6, 0x10, 0x20};
  const Bytes codes = audioCodes(0x07);
  CVideoDecoder decoder;
  // Not done through start(), which insists that the decoder starts. Without setChannel the
  // channel stays 0, as the log line shows.
  ASSERT_TRUE(decoder.initDecoder(testing::description("MXPG", 176, 144)));
  decoder.setFrameCallback(recorder_.callback());
  EXPECT_FALSE(decoder.startDecoder());
  // Audio needs no picture codec, so packets are pushed although the start failed. The first
  // packet's audio stands behind the failed picture and is lost with it.
  pushAndSettle(decoder, {ChunkBuilder().add(kPicture, 20, picture).add(kAudio, 0, codes).payload(),
                          payloadOf(kAudio, codes)});
  decoder.stopDecoder();

  EXPECT_EQ(recorder_.deliveries().size(), 1U) << "only the second packet's audio";
  const std::string entry = log();
  const std::string line =
      "] channel 0, MXPG 176x144: ZaD:p_sz=6,p_type=2,time=20,f_rate=30000,bKey=1: the codec is "
      "not open\n";
  // find gives the first match, so comparing it with the end of the log also shows that the line
  // was written only once.
  EXPECT_EQ(entry.find(line), entry.size() - line.size()) << entry;
}

}  // namespace
}  // namespace pocketeye
