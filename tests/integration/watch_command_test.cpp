#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::CliAgainstSim;
using testing::CommandResult;

// A recorder whose only camera streams as `stream` says.
nlohmann::json oneStreamConfig(const nlohmann::json& stream) {
  nlohmann::json config = testing::harrierConfig();
  config["cameras"] = {{{"id", 5},
                        {"channel", 0},
                        {"type", 3},
                        {"name", "Yard"},
                        {"profiles", {{{"name", "H.264"}}}},
                        {"stream", stream}}};
  return config;
}

struct PlayCase {
  const char* name;
  nlohmann::json stream;
  const char* codecTag;
  int width;
  int height;
  int frameRate;
};

class WatchPlayTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(WatchPlayTest, PicturesArriveAtTheStreamsSizeAndRate) {
  const PlayCase& c = GetParam();
  CliAgainstSim cli(oneStreamConfig(c.stream));
  const auto frame = (cli.folder().path() / "last.png").string();
  const CommandResult result = cli.run({"watch", "0", "--seconds", "3", "--last-frame", frame});
  ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["codecTag"], c.codecTag);
  EXPECT_EQ(json["openResult"], 0);
  EXPECT_EQ(json["width"], c.width);
  EXPECT_EQ(json["height"], c.height);
  EXPECT_EQ(json["broken"], false);
  EXPECT_EQ(json["decodeErrors"], 0);
  // Three seconds of a paced stream: at least half of its pictures, never more than it sent.
  EXPECT_GE(json["pictures"].get<int>(), 3 * c.frameRate / 2);
  EXPECT_LE(json["pictures"].get<int>(), 3 * c.frameRate + 2);
  std::ifstream png(frame, std::ios::binary);
  const std::string header((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
  EXPECT_EQ(header.substr(1, 3), "PNG");

  int acknowledgements = 0;
  for (const auto& line : cli.mediaLines()) {
    if (line.contains("bytes")) {
      EXPECT_EQ(line["bytes"], "0f0000f0") << "nothing but the acknowledgement goes back";
      ++acknowledgements;
    }
  }
  EXPECT_EQ(acknowledgements, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, WatchPlayTest,
    ::testing::Values(PlayCase{"h264",
                               {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}},
                               "H264",
                               176,
                               144,
                               25},
                      PlayCase{"mpeg4",
                               {{"codec", "ZAM4"}, {"size", "176x144"}, {"frameRate", 25}},
                               "ZAM4",
                               176,
                               144,
                               25},
                      PlayCase{"mjpeg",
                               {{"codec", "ZAMJ"}, {"size", "160x120"}, {"frameRate", 10}},
                               "ZAMJ",
                               160,
                               120,
                               10}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WatchAudioTest, TheToneArrivesAsPcm) {
  CliAgainstSim cli(oneStreamConfig(
      {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}, {"audio", true}}));
  const auto wav = (cli.folder().path() / "sound.wav").string();
  const CommandResult result = cli.run({"watch", "0", "--seconds", "3", "--audio", wav});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  // 8000 samples of 2 bytes a second.
  EXPECT_GE(json["audioBytes"].get<int>(), 16000);
  EXPECT_LE(json["audioBytes"].get<int>(), 3 * 16000 + 4000);

  std::ifstream input(wav, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 44u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(file.size() - 44, json["audioBytes"].get<std::size_t>());
  // A 440 Hz tone: count sign changes over the second half, where the decoder has settled.
  std::vector<int16_t> samples((file.size() - 44) / 2);
  std::memcpy(samples.data(), file.data() + 44, samples.size() * 2);
  const std::size_t from = samples.size() / 2;
  int crossings = 0;
  double energy = 0;
  for (std::size_t i = from + 1; i < samples.size(); ++i) {
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    energy += double(samples[i]) * samples[i];
  }
  const double seconds = double(samples.size() - from) / 8000;
  EXPECT_NEAR(crossings / seconds / 2, 440, 20) << "the tone's frequency";
  EXPECT_GT(std::sqrt(energy / double(samples.size() - from)), 1000) << "the tone's loudness";
}

struct FaultCase {
  const char* name;
  nlohmann::json stream;
  int seconds;
  int exitCode;
  int openResult;
  bool broken;
};

class WatchFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WatchFaultTest, EndsTheStreamAsTheRecorderSpoilsIt) {
  const FaultCase& c = GetParam();
  nlohmann::json stream = {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}};
  stream.update(c.stream);
  CliAgainstSim cli(oneStreamConfig(stream));
  const CommandResult result = cli.run({"watch", "0", "--seconds", std::to_string(c.seconds)});
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["openResult"], c.openResult);
  EXPECT_EQ(json["broken"], c.broken);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WatchFaultTest,
    ::testing::Values(
        FaultCase{"close_after_packets", {{"faults", {{"closeAfterPackets", 10}}}}, 2, 0, 0, true},
        FaultCase{"header_length_limit",
                  {{"faults", {{"bigHeader", {{"afterPackets", 5}}}}}},
                  2,
                  0,
                  0,
                  true},
        FaultCase{"stall_inside_a_payload",
                  {{"faults", {{"stall", {{"afterPackets", 5}, {"ms", 6000}}}}}},
                  7,
                  0,
                  0,
                  true},
        FaultCase{"unknown_codec_tag", {{"codecTag", "XXXX"}}, 1, 7, 606, false},
        FaultCase{"description_length_0", {{"descriptionLength", 0}}, 1, 7, 606, false},
        FaultCase{"description_length_101", {{"descriptionLength", 101}}, 1, 7, 606, false},
        FaultCase{"setup_403", {{"faults", {{"setupStatus", 403}}}}, 1, 7, 403, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WatchFaultTest, AStreamThatGivesNoPictureIsAFailureThatSaysWhy) {
  // The description names a codec family that no codec decodes: every picture fails.
  CliAgainstSim cli(oneStreamConfig(
      {{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}, {"codecTag", "MXPG"}}));
  const CommandResult result = cli.run({"watch", "0", "--seconds", "1"});
  EXPECT_EQ(result.exitCode, 8) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["openResult"], 0);
  EXPECT_EQ(json["pictures"], 0);
  EXPECT_GT(json["decodeErrors"].get<int>(), 0);
  EXPECT_NE(result.err.find("camera 0 gave no picture in 1 s ("), std::string::npos) << result.err;
}

struct ProfileCase {
  const char* name;
  std::vector<std::string> options;
  std::string streamUrl;  // the one DESCRIBE asks for; empty when the profile is refused
};

class WatchProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(WatchProfileTest, TheCamerasAndTheClientsOwnProfilesPlayAndAnyOtherIsRefused) {
  CliAgainstSim cli(oneStreamConfig({{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}}));
  std::vector<std::string> command{"watch", "0", "--seconds", "1"};
  command.insert(command.end(), GetParam().options.begin(), GetParam().options.end());
  const CommandResult result = cli.run(command);
  std::vector<std::string> described;
  for (const auto& request : cli.requests(1)) {
    if (request["method"] == "DESCRIBE") described.push_back(request["url"]);
  }
  if (GetParam().streamUrl.empty()) {
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.err,
              "pocketeye-cli: camera 0 has no profile \"Nope\"; its profiles: "
              "\"Minimum\", \"Low\", \"H.264\"\n");
    EXPECT_TRUE(described.empty());
  } else {
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(described, std::vector<std::string>{GetParam().streamUrl});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, WatchProfileTest,
    ::testing::Values(ProfileCase{"default", {}, "zasp://127.0.0.1/live#5_Minimum"},
                      ProfileCase{"clients_own", {"--profile=Low"}, "zasp://127.0.0.1/live#5_Low"},
                      ProfileCase{
                          "the_cameras", {"--profile", "H.264"}, "zasp://127.0.0.1/live#5_H.264"},
                      ProfileCase{"unknown", {"--profile", "Nope"}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WatchOutputTest, AFileThatCannotBeWrittenIsRefusedBeforeTheLogin) {
  CliAgainstSim cli(oneStreamConfig({{"codec", "H264"}, {"size", "176x144"}, {"frameRate", 25}}));
  const auto folder = cli.folder().path();
  for (const auto& [option, file] :
       {std::pair{"--audio", folder / "none" / "sound.wav"}, std::pair{"--last-frame", folder}}) {
    const CommandResult result = cli.run({"watch", "0", option, file.string()});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.err.find("pocketeye-cli: cannot write " + file.string() + ": "), 0u)
        << result.err;
  }
  EXPECT_TRUE(cli.requests(0).empty()) << "nothing was sent";
  EXPECT_FALSE(std::filesystem::exists(folder / "none")) << "no folder is made";
}

TEST(WatchFaultTest, ChunkOverrunningItsPayloadEndsOnlyThatPayload) {
  nlohmann::json stream = {{"codec", "H264"},
                           {"size", "176x144"},
                           {"frameRate", 25},
                           {"faults", {{"chunkOverrun", {{"afterPackets", 5}}}}}};
  CliAgainstSim cli(oneStreamConfig(stream));
  const CommandResult result = cli.run({"watch", "0", "--seconds", "2"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["broken"], false);
  EXPECT_GE(json["pictures"].get<int>(), 25) << "the stream goes on after the bad payload";
}

}  // namespace
}  // namespace pocketeye
