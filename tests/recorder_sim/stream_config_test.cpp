#include "stream_config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "recorder_config.h"

namespace pocketeye::recorder_sim {
namespace {

const std::string kMinimal = R"("passwordKey": "PocketEyeDem", "users": [])";

RecorderConfig parseWith(const std::string& members) {
  return RecorderConfig::parse("{" + kMinimal + members + "}", "test.json");
}

CameraConfig cameraOf(const std::string& members) {
  return parseWith(R"(, "cameras": [{"id": 1, "channel": 0, )" + members + "}]").cameras.at(0);
}

TEST(StreamConfigTest, PlainCameraStreamsSmallH264WithoutAudioOrFaults) {
  const CameraConfig camera = cameraOf(R"("name": "A")");
  const StreamSettings& stream = camera.streamFor("Minimum");
  EXPECT_EQ(stream.codec, "H264");
  EXPECT_EQ(stream.describedTag(), "H264");
  EXPECT_EQ(stream.size, (PictureSize{352, 288}));
  EXPECT_EQ(stream.frameRate, 25u);
  EXPECT_EQ(stream.keyIntervalMs, 2000u);
  EXPECT_EQ(stream.headerLength, 40u);
  EXPECT_EQ(stream.descriptionLength, 24u);
  EXPECT_EQ(stream.x264Preset, "superfast");
  EXPECT_FALSE(stream.audio || stream.turned || stream.descriptionFirst);
  EXPECT_EQ(stream.descriptionRepeatMs, 0u);
  EXPECT_FALSE(stream.sizeChangeAfterMs.has_value());
  EXPECT_FALSE(stream.faults.closeAfterPackets || stream.faults.stall || stream.faults.bigHeader ||
               stream.faults.chunkOverrun);
  EXPECT_EQ(stream.faults.setupStatus, 200);
  const RecorderConfig config = parseWith("");
  EXPECT_EQ(config.firstStreamSessionNumber, 1u);
  EXPECT_FALSE(config.mediaOutage.has_value());
}

struct ProfileCase {
  std::string profile;  // the members of the profile object
  std::string codec;
  PictureSize size;
  uint32_t frameRate;
};

void PrintTo(const ProfileCase& c, std::ostream* out) {
  *out << c.profile;
}

class ProfileFormatTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileFormatTest, ProfileNamesItsFormatOverTheCamerasDefaults) {
  const CameraConfig camera =
      cameraOf(R"("stream": {"codec": "ZAVO", "size": "320x240", "frameRate": 12}, )"
               R"("profiles": [{"name": "P", )" +
               GetParam().profile + "}]");
  const StreamSettings& stream = camera.streamFor("P");
  EXPECT_EQ(stream.codec, GetParam().codec);
  EXPECT_EQ(stream.size, GetParam().size);
  EXPECT_EQ(stream.frameRate, GetParam().frameRate);
  EXPECT_EQ(camera.streamFor("Minimum").codec, "ZAVO") << "an unlisted profile: the camera's";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFormatTest,
    testing::Values(
        ProfileCase{R"("quality": "High")", "ZAVO", {320, 240}, 12},
        ProfileCase{R"("videoFormat": "H.264", "resolution": "704x576", "frameRate": 25)",
                    "H264",
                    {704, 576},
                    25},
        ProfileCase{R"("videoFormat": "MPEG4", "resolution": "CIF")", "ZAM4", {320, 240}, 12},
        ProfileCase{R"("videoFormat": "mpeg-4", "resolution": "351x288")", "ZAM4", {320, 240}, 12},
        ProfileCase{R"("videoFormat": "MJPEG", "frameRate": 0)", "ZAMJ", {320, 240}, 12},
        ProfileCase{R"("videoFormat": "Wavelet", "frameRate": -5)", "ZAVO", {320, 240}, 12},
        ProfileCase{R"("videoFormat": "MPEG4", "codec": "M4NP", "size": "176x144")",
                    "M4NP",
                    {176, 144},
                    12}),
    [](const testing::TestParamInfo<ProfileCase>& testInfo) {
      return "Case" + std::to_string(testInfo.index);
    });

TEST(StreamConfigTest, ProfileStreamsStartFromTheCamerasAndOverrideKeyByKey) {
  const CameraConfig camera = cameraOf(R"(
      "stream": {"audio": true, "headerLength": 64,
                 "faults": {"closeAfterPackets": 9, "stall": {"afterPackets": 2}}},
      "profiles": [{"name": "A"},
                   {"name": "B", "stream": {"headerLength": 20, "turned": true,
                                            "faults": {"setupStatus": 403,
                                                       "bigHeader": {"afterPackets": 4}}}}])");
  for (const char* name : {"A", "B", "Low"}) {
    SCOPED_TRACE(name);
    const StreamSettings& stream = camera.streamFor(name);
    EXPECT_TRUE(stream.audio);
    EXPECT_EQ(stream.faults.closeAfterPackets, 9u);
    ASSERT_TRUE(stream.faults.stall.has_value());
    EXPECT_EQ(stream.faults.stall->afterPackets, 2u);
    EXPECT_EQ(stream.faults.stall->amount, 6000u) << "a 6 s stall unless told";
  }
  EXPECT_EQ(camera.streamFor("A").headerLength, 64u);
  const StreamSettings& b = camera.streamFor("B");
  EXPECT_EQ(b.headerLength, 20u);
  EXPECT_TRUE(b.turned);
  EXPECT_EQ(b.faults.setupStatus, 403);
  ASSERT_TRUE(b.faults.bigHeader.has_value());
  EXPECT_EQ(b.faults.bigHeader->amount, 8192000u) << "the client's bound, unless told";
  EXPECT_FALSE(camera.streamFor("A").faults.bigHeader.has_value());
}

TEST(StreamConfigTest, EveryStreamKeyIsRead) {
  const StreamSettings stream = cameraOf(R"("stream": {
      "codec": "MXPG", "size": "640x480", "frameRate": 60,
      "x264Preset": "ultrafast", "keyIntervalMs": 1000, "turned": true, "audio": true,
      "audioWithPicture": true, "headerLength": 20, "descriptionLength": 101,
      "codecTag": "XV1D", "descriptionFirst": true, "descriptionRepeatMs": 500,
      "sizeChangeAfterMs": 3000, "sizeChangeTo": "176x144",
      "faults": {"closeAfterPackets": 0, "stall": {"afterPackets": 3, "ms": 7000},
                 "bigHeader": {"afterPackets": 1, "length": 8191999},
                 "chunkOverrun": {"afterPackets": 5, "bytes": 16}, "setupStatus": 403,
                 "setupRefusals": 2}})")
                                    .stream;
  EXPECT_EQ(stream.codec, "MXPG");
  EXPECT_EQ(stream.size, (PictureSize{640, 480}));
  EXPECT_EQ(stream.frameRate, 60u);
  EXPECT_EQ(stream.x264Preset, "ultrafast");
  EXPECT_EQ(stream.keyIntervalMs, 1000u);
  EXPECT_TRUE(stream.turned && stream.audio && stream.audioWithPicture && stream.descriptionFirst);
  EXPECT_EQ(stream.headerLength, 20u);
  EXPECT_EQ(stream.descriptionLength, 101u);
  EXPECT_EQ(stream.describedTag(), "XV1D");
  EXPECT_EQ(stream.descriptionRepeatMs, 500u);
  EXPECT_EQ(stream.sizeChangeAfterMs, 3000u);
  EXPECT_EQ(stream.sizeChangeTo, (PictureSize{176, 144}));
  EXPECT_EQ(stream.faults.closeAfterPackets, 0u);
  const auto fault = [](const std::optional<PacketFault>& f) {
    return f ? std::make_pair(f->afterPackets, f->amount) : std::make_pair(0u, 0u);
  };
  EXPECT_EQ(fault(stream.faults.stall), std::make_pair(3u, 7000u));
  EXPECT_EQ(fault(stream.faults.bigHeader), std::make_pair(1u, 8191999u));
  EXPECT_EQ(fault(stream.faults.chunkOverrun), std::make_pair(5u, 16u));
  EXPECT_EQ(stream.faults.setupStatus, 403);
  EXPECT_EQ(stream.faults.setupRefusals, 2u);
  EXPECT_EQ(cameraOf(R"("stream": {"faults": {"setupRefusals": 1}})").stream.faults.setupStatus,
            503)
      << "refusals say 503 unless told";
}

TEST(StreamConfigTest, RecorderKeysForStreams) {
  const RecorderConfig config = parseWith(
      R"(, "firstStreamSessionNumber": 4294967295,
         "mediaOutage": {"atMs": 20000, "durationMs": 10000, "status": 500})");
  EXPECT_EQ(config.firstStreamSessionNumber, 4294967295u);
  ASSERT_TRUE(config.mediaOutage.has_value());
  EXPECT_EQ(config.mediaOutage->atMs, 20000u);
  EXPECT_EQ(config.mediaOutage->durationMs, 10000u);
  EXPECT_EQ(config.mediaOutage->status, 500);
  const RecorderConfig defaults = parseWith(R"(, "mediaOutage": {"atMs": 0})");
  EXPECT_EQ(defaults.mediaOutage->durationMs, 0u);
  EXPECT_EQ(defaults.mediaOutage->status, 503);
}

struct BadStream {
  const char* what;
  std::string members;  // of the recorder object
  std::string message;
};

void PrintTo(const BadStream& c, std::ostream* out) {
  *out << c.what;
}

std::string cameraStream(const std::string& members) {
  return R"(, "cameras": [{"id": 1, "channel": 0, "stream": {)" + members + "}}]";
}

std::string profile(const std::string& members) {
  return R"(, "cameras": [{"id": 1, "channel": 0, "profiles": [{"name": "P", )" + members + "}]}]";
}

class StreamConfigErrorTest : public testing::TestWithParam<BadStream> {};

TEST_P(StreamConfigErrorTest, NamesTheKeyAndTheProblem) {
  try {
    parseWith(GetParam().members);
    FAIL() << "accepted";
  } catch (const ConfigError& error) {
    EXPECT_EQ(std::string(error.what()), "test.json: " + GetParam().message);
  }
}

const std::string kStream = "cameras[0].stream";

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamConfigErrorTest,
    testing::Values(
        BadStream{"format name as codec", cameraStream(R"("codec": "H.264")"),
                  kStream + ".codec: expected H264, ZAM4, ZAVO, M4NP, MXPG or ZAMJ"},
        BadStream{"odd width", cameraStream(R"("size": "351x288")"),
                  kStream + ".size: expected WIDTHxHEIGHT, each even and from 16 to 4096"},
        BadStream{"tiny picture", cameraStream(R"("size": "8x8")"),
                  kStream + ".size: expected WIDTHxHEIGHT, each even and from 16 to 4096"},
        BadStream{"61 frames a second", cameraStream(R"("frameRate": 61)"),
                  kStream + ".frameRate: expected an integer from 1 to 60"},
        BadStream{"slow preset", cameraStream(R"("x264Preset": "slow")"),
                  kStream + ".x264Preset: expected ultrafast, superfast, veryfast, faster, fast "
                            "or medium"},
        BadStream{"key interval 0", cameraStream(R"("keyIntervalMs": 0)"),
                  kStream + ".keyIntervalMs: expected an integer from 1 to 60000"},
        BadStream{"audio as a number", cameraStream(R"("audio": 1)"),
                  kStream + ".audio: expected true or false"},
        BadStream{"header of 19", cameraStream(R"("headerLength": 19)"),
                  kStream + ".headerLength: expected an integer from 20 to 65536"},
        BadStream{"description of 1001", cameraStream(R"("descriptionLength": 1001)"),
                  kStream + ".descriptionLength: expected an integer from 0 to 1000"},
        BadStream{"three-letter tag", cameraStream(R"("codecTag": "H26")"),
                  kStream + ".codecTag: expected four printable ASCII characters"},
        BadStream{"size change without a size", cameraStream(R"("sizeChangeAfterMs": 100)"),
                  kStream + ": sizeChangeAfterMs and sizeChangeTo go together"},
        BadStream{"misspelt stream key", cameraStream(R"("audioWithPictures": true)"),
                  kStream + ".audioWithPictures: unknown key"},
        BadStream{"misspelt fault", cameraStream(R"("faults": {"closeAfter": 3})"),
                  kStream + ".faults.closeAfter: unknown key"},
        BadStream{"stall of 0 ms", cameraStream(R"("faults": {"stall": {"ms": 0}})"),
                  kStream + ".faults.stall.ms: expected an integer from 1 to 600000"},
        BadStream{"stall with bytes", cameraStream(R"("faults": {"stall": {"bytes": 2}})"),
                  kStream + ".faults.stall.bytes: unknown key"},
        BadStream{"header fault of 19", cameraStream(R"("faults": {"bigHeader": {"length": 19}})"),
                  kStream + ".faults.bigHeader.length: expected an integer from 20 to 16777216"},
        BadStream{"overrun of 0", cameraStream(R"("faults": {"chunkOverrun": {"bytes": 0}})"),
                  kStream + ".faults.chunkOverrun.bytes: expected an integer from 1 to 1000000"},
        BadStream{"setup status 42", cameraStream(R"("faults": {"setupStatus": 42})"),
                  kStream + ".faults.setupStatus: expected an integer from 100 to 999"},
        BadStream{"no refusals", cameraStream(R"("faults": {"setupRefusals": 0})"),
                  kStream + ".faults.setupRefusals: expected an integer from 1 to 4294967295"},
        BadStream{"claimed H.264 size off the macroblocks",
                  cameraStream(R"("claimedSize": "8190x8192")"),
                  kStream + ".claimedSize: expected sides that are multiples of 16 for H264"},
        BadStream{"claimed MPEG-4 size", cameraStream(R"("codec": "ZAM4", "claimedSize": "64x64")"),
                  kStream + ".claimedSize: only H264 and ZAMJ pictures claim another size"},
        BadStream{"profile codec", profile(R"("codec": "MJPG")"),
                  "cameras[0].profiles[0].codec: expected H264, ZAM4, ZAVO, M4NP, MXPG or ZAMJ"},
        BadStream{"profile size", profile(R"("size": "704*576")"),
                  "cameras[0].profiles[0].size: expected WIDTHxHEIGHT, each even and from 16 to "
                  "4096"},
        BadStream{"profile frame rate 100", profile(R"("frameRate": 100)"),
                  "cameras[0].profiles[0].frameRate: a stream runs at 1 to 60 frames per second"},
        BadStream{"format inside a profile's stream", profile(R"("stream": {"codec": "H264"})"),
                  "cameras[0].profiles[0].stream.codec: unknown key"},
        BadStream{"session number 0", R"(, "firstStreamSessionNumber": 0)",
                  "firstStreamSessionNumber: expected an integer from 1 to 4294967295"},
        BadStream{"outage without a time", R"(, "mediaOutage": {"durationMs": 5})",
                  "mediaOutage.atMs: missing"},
        BadStream{"misspelt outage key", R"(, "mediaOutage": {"atMs": 1, "forMs": 5})",
                  "mediaOutage.forMs: unknown key"}),
    [](const testing::TestParamInfo<BadStream>& testInfo) {
      std::string name = testInfo.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(StreamConfigTest, DemoCamerasStreamEveryCodecFamilyWithAudioOnOne) {
  const RecorderConfig config = RecorderConfig::load(DEMO_RECORDER_CONFIG);
  std::vector<std::string> codecs;
  int withAudio = 0;
  for (const CameraConfig& camera : config.cameras) {
    SCOPED_TRACE(camera.name);
    // The live view asks for "Minimum", full screen for "Low": the camera's own stream.
    const StreamSettings& live = camera.streamFor("Minimum");
    codecs.push_back(live.codec);
    withAudio += live.audio ? 1 : 0;
    EXPECT_LE(live.size.width * live.size.height, 352u * 288u) << "light on the processor";
    for (const StreamProfileConfig& profile : camera.profiles)
      EXPECT_LE(profile.stream.size.width * profile.stream.size.height, 704u * 576u);
  }
  EXPECT_EQ(codecs, (std::vector<std::string>{"H264", "H264", "ZAM4", "ZAMJ"}));
  EXPECT_EQ(withAudio, 1);
}

TEST(StreamConfigTest, VideoFormatsNameTheirCodecs) {
  EXPECT_EQ(codecOfVideoFormat("H.264"), "H264");
  EXPECT_EQ(codecOfVideoFormat("h264"), "H264");
  EXPECT_EQ(codecOfVideoFormat("MPEG-4"), "ZAM4");
  EXPECT_EQ(codecOfVideoFormat("M-JPEG"), "ZAMJ");
  EXPECT_EQ(codecOfVideoFormat("JPEG"), "ZAMJ");
  EXPECT_EQ(codecOfVideoFormat(""), std::nullopt);
  EXPECT_EQ(codecOfVideoFormat("H.265"), std::nullopt);
}

}  // namespace
}  // namespace pocketeye::recorder_sim
