#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "integration/cli_against_sim.h"
#include "integration/media_probe.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;
using testing::probeClip;
using testing::readFrames;
using testing::streamOf;

// A recorder whose only camera streams as `stream` says, with a profile the client picks.
nlohmann::json oneCamera(const nlohmann::json& stream) {
  nlohmann::json config = testing::harrierConfig();
  config["hasTextSession"] = 0;
  config["cameras"] = {{{"id", 5},
                        {"channel", 0},
                        {"type", 3},
                        {"name", "Yard"},
                        {"profiles", {{{"name", "H.264"}}, {{"name", "Night"}}}},
                        {"stream", stream}}};
  return config;
}

nlohmann::json lastJsonLine(const std::string& out) {
  const std::size_t end = out.find_last_not_of('\n');
  const std::size_t start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

struct ClipCase {
  const char* name;
  const char* codec;  // the camera's codec tag
  int frameRate;
  bool audio;
  const char* extension;
  const char* videoCodec;  // as ffprobe names it
  const char* audioCodec;
};

class RecordClipTest : public ::testing::TestWithParam<ClipCase> {};

// ffprobe reads what was asked for: the codec as it came, the picture count the recorder sent
// in the seconds, a duration within a picture of them, and the camera's sound when it has one.
TEST_P(RecordClipTest, FfprobeReadsTheSecondsAsked) {
  const ClipCase& c = GetParam();
  CliAgainstSim cli(oneCamera(
      {{"codec", c.codec}, {"size", "176x144"}, {"frameRate", c.frameRate}, {"audio", c.audio}}));
  const std::string clip = (cli.folder().path() / (std::string("clip.") + c.extension)).string();
  constexpr int kSeconds = 2;
  const CommandResult result =
      cli.run({"record", "0", "--seconds", std::to_string(kSeconds), "--output", clip});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const nlohmann::json json = lastJsonLine(result.out);
  EXPECT_EQ(json["codecTag"], c.codec);
  EXPECT_EQ(json["breaks"], 0);

  const auto probe = probeClip(clip);
  ASSERT_TRUE(probe) << "ffprobe cannot read " << clip;
  const nlohmann::json video = streamOf(*probe, "video");
  ASSERT_FALSE(video.is_null());
  EXPECT_EQ(video["codec_name"], c.videoCodec);
  EXPECT_EQ(video["width"], 176);
  EXPECT_EQ(video["height"], 144);
  EXPECT_EQ(readFrames(video), json["pictures"].get<int>());
  EXPECT_NEAR(readFrames(video), kSeconds * c.frameRate, 1);
  const double duration = std::stod((*probe)["format"]["duration"].get<std::string>());
  EXPECT_NEAR(duration, kSeconds, 1.0 / c.frameRate + 0.005);

  const nlohmann::json audio = streamOf(*probe, "audio");
  if (c.audio) {
    ASSERT_FALSE(audio.is_null()) << "the camera's microphone is missing";
    EXPECT_EQ(audio["codec_name"], c.audioCodec);
    EXPECT_GT(readFrames(audio), 0);
    EXPECT_EQ(json["audio"], c.audioCodec);
  } else {
    EXPECT_TRUE(audio.is_null());
    EXPECT_TRUE(json["audio"].is_null());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, RecordClipTest,
    ::testing::Values(ClipCase{"h264_mkv", "H264", 25, true, "mkv", "h264", "opus"},
                      ClipCase{"h264_mp4", "H264", 25, true, "mp4", "h264", "aac"},
                      ClipCase{"mpeg4_mkv", "ZAM4", 20, false, "mkv", "mpeg4", ""},
                      ClipCase{"mpeg4_mp4", "M4NP", 20, true, "mp4", "mpeg4", "aac"},
                      ClipCase{"mjpeg_mkv", "ZAMJ", 10, true, "mkv", "mjpeg", "opus"},
                      ClipCase{"mjpeg_mp4", "ZAMJ", 10, false, "mp4", "mjpeg", ""}),
    [](const auto& param) { return std::string(param.param.name); });

class RecordKilledTest : public ::testing::TestWithParam<const char*> {};

// A program that dies leaves a file that plays up to its last second or so.
TEST_P(RecordKilledTest, AClipKilledWithSigkillStillProbes) {
  CliAgainstSim cli(oneCamera({{"codec", "H264"}, {"size", "176x144"}, {"audio", true}}));
  const std::string clip = (cli.folder().path() / (std::string("clip.") + GetParam())).string();
  auto recording = cli.start({"record", "0", "--output", clip});
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  ASSERT_FALSE(recording->waitForExit(std::chrono::milliseconds(0))) << recording->err();
  ::kill(recording->pid(), SIGKILL);
  recording->waitForExit(std::chrono::seconds(5));

  const auto probe = probeClip(clip);
  ASSERT_TRUE(probe) << "ffprobe cannot read the killed clip";
  // Three seconds of pictures at 25 a second, less what the last cluster or fragment held.
  EXPECT_GE(readFrames(streamOf(*probe, "video")), 25);
  EXPECT_FALSE(streamOf(*probe, "audio").is_null());
}

INSTANTIATE_TEST_SUITE_P(Containers, RecordKilledTest, ::testing::Values("mkv", "mp4"));

TEST(RecordCommandTest, CtrlCEndsTheClipCleanly) {
  CliAgainstSim cli(oneCamera({{"codec", "H264"}, {"size", "176x144"}}));
  const std::string clip = (cli.folder().path() / "clip.mkv").string();
  const CommandResult result = cli.run({"record", "0", "--output", clip}, "s3cret",
                                       testing::kSimPasswordKey, std::chrono::milliseconds(2500));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json json = lastJsonLine(result.out);
  EXPECT_EQ(json["stopped"], true);
  const auto probe = probeClip(clip);
  ASSERT_TRUE(probe);
  // The trailer went out: the container knows its duration.
  EXPECT_TRUE((*probe)["format"].contains("duration"));
  EXPECT_EQ(readFrames(streamOf(*probe, "video")), json["pictures"].get<int>());
}

// The packets' times of the clip's pictures, in seconds.
std::vector<double> pictureTimes(const std::string& clip) {
  const CommandResult result =
      testing::runCommand({FFPROBE_PATH, "-v", "error", "-select_streams", "v", "-show_entries",
                           "packet=pts_time", "-of", "csv=p=0", clip});
  std::vector<double> times;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) times.push_back(std::stod(line));
  }
  std::sort(times.begin(), times.end());
  return times;
}

// A stream that breaks is opened again and goes on in the same file, and the time it was gone
// stays a gap in the clip's times.
TEST(RecordCommandTest, ABrokenStreamGoesOnInTheSameFileWithItsGap) {
  CliAgainstSim cli(oneCamera({{"codec", "H264"},
                               {"size", "176x144"},
                               {"keyIntervalMs", 500},
                               {"faults", {{"closeAfterPackets", 25}}}}));
  const std::string clip = (cli.folder().path() / "clip.mp4").string();
  const CommandResult result =
      cli.run({"record", "0", "--seconds", "4", "--reopen-seconds", "1", "--output", clip});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json json = lastJsonLine(result.out);
  // The fault strikes every connection after its 25th packet.
  EXPECT_GE(json["breaks"].get<int>(), 1);
  EXPECT_EQ(json["reopened"], json["breaks"]);

  const std::vector<double> times = pictureTimes(clip);
  ASSERT_GE(times.size(), 30u);
  double longestGap = 0;
  for (std::size_t i = 1; i < times.size(); ++i)
    longestGap = std::max(longestGap, times[i] - times[i - 1]);
  EXPECT_GE(longestGap, 0.9) << "the second a stream was away belongs to the clip";
  EXPECT_LE(times.back(), 4.0);
  EXPECT_LT(static_cast<int>(times.size()), 4 * 25 - 20);
}

// A write that fails ends the clip with the reason; what was written still plays.
TEST(RecordCommandTest, AFullDiskEndsTheCommandAndKeepsWhatWasWritten) {
  CliAgainstSim cli(oneCamera({{"codec", "H264"}, {"size", "176x144"}}));
  const std::string clip = (cli.folder().path() / "clip.mkv").string();
  // The shell's file size limit stands in for a full disk: writes past it fail, and the signal
  // it would send is ignored, as a full disk sends none.
  const CommandResult full = testing::runCommand(
      {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 40; exec \"$@\"", "sh", POCKETEYE_CLI_PATH,
       "--host", "127.0.0.1", "--port", std::to_string(cli.port()), "--user", "admin", "record",
       "0", "--seconds", "20", "--output", clip},
      {{"POCKETEYE_PASSWORD_KEY", testing::kSimPasswordKey}, {"POCKETEYE_PASSWORD", "s3cret"}});
  EXPECT_EQ(full.exitCode, 5) << full.err;
  EXPECT_NE(full.err.find("File too large"), std::string::npos) << full.err;
  const auto probe = probeClip(clip);
  ASSERT_TRUE(probe) << "what was written must stay playable";
  EXPECT_GT(readFrames(streamOf(*probe, "video")), 0);

  // A device that is full from the start.
  const std::filesystem::path device = cli.folder().path() / "full.mkv";
  std::filesystem::create_symlink("/dev/full", device);
  const CommandResult none = cli.run({"record", "0", "--seconds", "2", "--output", device});
  EXPECT_EQ(none.exitCode, 5) << none.err;
  EXPECT_NE(none.err.find("No space left on device"), std::string::npos) << none.err;
}

struct BadCase {
  const char* name;
  std::vector<std::string> arguments;  // after "record"; FOLDER is the test's folder
  nlohmann::json stream;
  int exitCode;
  const char* says;
};

class RecordRefusedTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(RecordRefusedTest, SaysWhyWithItsOwnStatus) {
  const BadCase& c = GetParam();
  CliAgainstSim cli(oneCamera(c.stream));
  std::vector<std::string> command{"record"};
  for (std::string argument : c.arguments) {
    if (const auto at = argument.find("FOLDER"); at != std::string::npos) {
      argument.replace(at, 6, cli.folder().path().string());
    }
    command.push_back(argument);
  }
  const CommandResult result = cli.run(command);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  if (c.exitCode != 2) {
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << "one line";
  }
  // Nothing is left behind of a clip that never started.
  EXPECT_FALSE(std::filesystem::exists(cli.folder().path() / "clip.mkv"));
}

const nlohmann::json kH264 = {{"codec", "H264"}, {"size", "176x144"}};

INSTANTIATE_TEST_SUITE_P(
    BadInput, RecordRefusedTest,
    ::testing::Values(
        BadCase{"camera_out_of_range",
                {"3", "--output", "FOLDER/clip.mkv"},
                kH264,
                5,
                "has no camera 3 (it has 1)"},
        BadCase{"profile_the_camera_lacks",
                {"0", "--profile", "Daylight", "--output", "FOLDER/clip.mkv"},
                kH264,
                5,
                "no profile \"Daylight\""},
        BadCase{"unwritable_path",
                {"0", "--output", "FOLDER/no/such/folder/clip.mkv"},
                kH264,
                5,
                "cannot write"},
        BadCase{"other_extension", {"0", "--output", "FOLDER/clip.avi"}, kH264, 2, ".mkv or .mp4"},
        BadCase{"codec_without_a_known_format",
                {"0", "--seconds", "2", "--output", "FOLDER/clip.mkv"},
                {{"codec", "MXPG"}, {"size", "176x144"}},
                7,
                "\"MXPG\" cannot be carried"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pocketeye
