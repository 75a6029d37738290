#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "integration/cli_against_sim.h"

namespace pocketeye {
namespace {

using testing::BackgroundProcess;
using testing::CliAgainstSim;
using testing::CommandResult;

// One camera of each codec: H.264 with a microphone, MPEG-4 part 2, Motion JPEG.
nlohmann::json threeCameras() {
  nlohmann::json config = testing::harrierConfig();
  config["hasTextSession"] = 0;
  const auto camera = [](int id, int channel, const char* codec, int frameRate, bool audio) {
    return nlohmann::json{{"id", id},
                          {"channel", channel},
                          {"type", 3},
                          {"name", std::string("Cam ") + codec},
                          {"profiles", {{{"name", "H.264"}}}},
                          {"stream",
                           {{"codec", codec},
                            {"size", "176x144"},
                            {"frameRate", frameRate},
                            {"keyIntervalMs", 1000},
                            {"audio", audio}}}};
  };
  config["cameras"] = {camera(1, 0, "H264", 25, true), camera(2, 1, "ZAM4", 20, false),
                       camera(3, 2, "ZAMJ", 10, false)};
  return config;
}

// serve running in the background, with the cameras it printed.
class Serving {
 public:
  Serving(CliAgainstSim& cli, std::vector<std::string> options) {
    std::vector<std::string> command{"serve", "--listen", "127.0.0.1:0"};
    command.insert(command.end(), options.begin(), options.end());
    process_ = cli.start(command);
  }

  // The cameras' lines once serve is ready: index, name, url.
  std::vector<nlohmann::json> cameras(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<nlohmann::json> lines;
    while (std::chrono::steady_clock::now() < deadline) {
      lines.clear();
      std::istringstream out(process_->out());
      for (std::string line; std::getline(out, line);)
        lines.push_back(nlohmann::json::parse(line));
      if (lines.size() >= count || process_->waitForExit(std::chrono::milliseconds(0))) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return lines;
  }

  BackgroundProcess& process() { return *process_; }

 private:
  std::unique_ptr<BackgroundProcess> process_;
};

struct Reading {
  int exitCode = -1;
  int pictures = 0;
  std::string video;  // the codec ffmpeg found
  std::string audio;
  std::string err;
};

// The word after the first "Stream #0:N: KIND: " of ffmpeg's report, or nothing. Plain string
// searches: two clients read at once, and std::regex shares its locale's caches between threads.
std::string streamCodec(const std::string& err, const std::string& kind) {
  for (std::size_t at = err.find("Stream #0:"); at != std::string::npos;
       at = err.find("Stream #0:", at + 1)) {
    const std::size_t lineEnd = err.find('\n', at);
    const std::size_t label = err.find(": " + kind + ": ", at);
    if (label == std::string::npos || label > lineEnd) continue;
    const std::size_t start = label + kind.size() + 4;
    return err.substr(start, err.find_first_of(" ,(\n", start) - start);
  }
  return "";
}

// What `ffmpeg -rtsp_transport tcp -i URL -t S -f null -` made of the stream.
Reading readWithFfmpeg(const std::string& url, int seconds) {
  const CommandResult result =
      testing::runCommand({FFMPEG_PATH, "-hide_banner", "-nostdin", "-rtsp_transport", "tcp", "-i",
                           url, "-t", std::to_string(seconds), "-f", "null", "-"});
  Reading reading{result.exitCode, 0, streamCodec(result.err, "Video"),
                  streamCodec(result.err, "Audio"), result.err};
  // Its progress lines end with the last count.
  const std::size_t last = result.err.rfind("frame=");
  if (last != std::string::npos) {
    reading.pictures = std::atoi(result.err.c_str() + result.err.find_first_not_of(' ', last + 6));
  }
  return reading;
}

std::size_t setupCount(const CliAgainstSim& cli) {
  const std::vector<nlohmann::json> requests = cli.requests(0);
  return static_cast<std::size_t>(
      std::count_if(requests.begin(), requests.end(),
                    [](const nlohmann::json& request) { return request["method"] == "SETUP"; }));
}

TEST(ServeCommandTest, FfmpegReadsEveryCodecAndTheSound) {
  CliAgainstSim cli(threeCameras());
  Serving serve(cli, {});
  const std::vector<nlohmann::json> cameras = serve.cameras(3);
  ASSERT_EQ(cameras.size(), 3u) << serve.process().err();
  EXPECT_EQ(cameras[1]["index"], 1);
  EXPECT_EQ(cameras[1]["name"], "Cam ZAM4");
  EXPECT_TRUE(std::regex_match(cameras[1]["url"].get<std::string>(),
                               std::regex(R"(rtsp://127\.0\.0\.1:\d+/camera2)")));

  struct Expected {
    const char* video;
    const char* audio;
    int frameRate;
  };
  const Expected expected[] = {{"h264", "adpcm_g726le", 25}, {"mpeg4", "", 20}, {"mjpeg", "", 10}};
  for (std::size_t index = 0; index < 3; ++index) {
    const Reading reading = readWithFfmpeg(cameras[index]["url"], 3);
    EXPECT_EQ(reading.exitCode, 0) << reading.err;
    EXPECT_EQ(reading.video, expected[index].video);
    EXPECT_EQ(reading.audio, expected[index].audio);
    EXPECT_GE(reading.pictures, 3 * expected[index].frameRate * 8 / 10) << reading.err;
    EXPECT_EQ(reading.err.find("error"), std::string::npos) << "pictures decode cleanly";
  }
}

// Clients of a camera share one recorder stream, which outlives the last of them for a few
// seconds and is then closed; a client that comes back later opens it again.
TEST(ServeCommandTest, ClientsShareOneStreamThatClosesAfterTheLastLeaves) {
  CliAgainstSim cli(threeCameras());
  Serving serve(cli, {});
  const std::vector<nlohmann::json> cameras = serve.cameras(3);
  ASSERT_EQ(cameras.size(), 3u) << serve.process().err();
  const std::string url = cameras[0]["url"];

  auto first = std::async(std::launch::async, [&] { return readWithFfmpeg(url, 4); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const Reading second = readWithFfmpeg(url, 2);
  const Reading firstReading = first.get();
  EXPECT_EQ(firstReading.exitCode, 0) << firstReading.err;
  EXPECT_GE(firstReading.pictures, 4 * 25 * 8 / 10);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  // It joins between two key pictures (one a second) and decodes from the next one on.
  EXPECT_GE(second.pictures, (2 - 1) * 25 * 8 / 10);
  EXPECT_EQ(setupCount(cli), 1u) << "both clients on one recorder stream";

  // Back within the few seconds: the same stream still.
  EXPECT_EQ(readWithFfmpeg(url, 1).exitCode, 0);
  EXPECT_EQ(setupCount(cli), 1u);

  // Back after them: a stream of its own.
  std::this_thread::sleep_for(std::chrono::seconds(7));
  const Reading back = readWithFfmpeg(url, 2);
  EXPECT_EQ(back.exitCode, 0) << back.err;
  EXPECT_GE(back.pictures, 2 * 25 * 8 / 10);
  EXPECT_EQ(setupCount(cli), 2u);
}

// The recorder goes away under a client and comes back: serve logs in again, opens the stream
// again, and the client gets pictures again without asking.
TEST(ServeCommandTest, ARecorderRestartedUnderAStreamComesBack) {
  nlohmann::json config = threeCameras();
  config["hasTextSession"] = 1;
  CliAgainstSim cli(config);
  Serving serve(cli, {"--reopen-seconds", "1"});
  const std::vector<nlohmann::json> cameras = serve.cameras(3);
  ASSERT_EQ(cameras.size(), 3u) << serve.process().err();

  auto reading =
      std::async(std::launch::async, [&] { return readWithFfmpeg(cameras[2]["url"], 10); });
  std::this_thread::sleep_for(std::chrono::seconds(3));
  cli.stopRecorder();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cli.startRecorderAgain();
  const Reading result = reading.get();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Ten pictures a second: what came before the restart is not even half of it.
  EXPECT_GE(result.pictures, 60) << result.err;
  EXPECT_FALSE(serve.process().waitForExit(std::chrono::milliseconds(0))) << serve.process().err();
  EXPECT_NE(serve.process().err().find("logged in again"), std::string::npos);
}

TEST(ServeCommandTest, AKickEndsServingWithItsNotice) {
  nlohmann::json config = threeCameras();
  config["hasTextSession"] = 1;
  config["textSession"] = {
      {"script", {{{"atMs", 1500}, {"message", "KICKBYSERVER"}, {"reason", 0}}}}};
  CliAgainstSim cli(config);
  Serving serve(cli, {});
  ASSERT_EQ(serve.cameras(3).size(), 3u);
  EXPECT_EQ(serve.process().waitForExit(std::chrono::seconds(10)), 6) << serve.process().err();
  EXPECT_NE(serve.process().out().find(R"("message":"UM_KICKED")"), std::string::npos);
  EXPECT_NE(serve.process().err().find("Live viewer is kicked"), std::string::npos);
}

// Only a client with the user and password of the auth file gets a camera.
TEST(ServeCommandTest, AnAuthFileTurnsOnAuthentication) {
  CliAgainstSim cli(threeCameras());
  const auto authFile = cli.folder().write("rtsp-auth", "viewer:pa:ss\n");
  ::chmod(authFile.c_str(), 0600);
  Serving serve(cli, {"--auth-file", authFile.string()});
  const std::vector<nlohmann::json> cameras = serve.cameras(3);
  ASSERT_EQ(cameras.size(), 3u) << serve.process().err();
  const std::string url = cameras[1]["url"];

  const Reading stranger = readWithFfmpeg(url, 1);
  EXPECT_NE(stranger.exitCode, 0);
  EXPECT_NE(stranger.err.find("401"), std::string::npos) << stranger.err;
  EXPECT_EQ(readWithFfmpeg(url, 1).exitCode == 0, false);
  const std::string withCredentials =
      std::regex_replace(url, std::regex("rtsp://"), "rtsp://viewer:pa%3Ass@");
  const Reading viewer = readWithFfmpeg(withCredentials, 2);
  EXPECT_EQ(viewer.exitCode, 0) << viewer.err;
  EXPECT_GT(viewer.pictures, 0);
  EXPECT_EQ(setupCount(cli), 1u) << "a refused client opens nothing at the recorder";
}

// A port that is already taken.
uint16_t occupiedPort(int& socketHandle) {
  socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::listen(socketHandle, 1);
  socklen_t length = sizeof(address);
  ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

TEST(ServeCommandTest, RefusesWhatWouldNotServeOrServeTooWidely) {
  CliAgainstSim cli(threeCameras());
  int taken = -1;
  const uint16_t port = occupiedPort(taken);
  const CommandResult inUse = cli.run({"serve", "--listen", "127.0.0.1:" + std::to_string(port)});
  ::close(taken);
  EXPECT_EQ(inUse.exitCode, 9) << inUse.err;
  EXPECT_NE(inUse.err.find("Address already in use"), std::string::npos) << inUse.err;

  const auto readableByAll = cli.folder().write("open-auth", "viewer:secret\n");
  ::chmod(readableByAll.c_str(), 0644);
  const struct {
    std::vector<std::string> command;
    const char* says;
  } usage[] = {
      {{"serve", "--listen", "0.0.0.0:8554"}, "without --auth-file"},
      {{"serve", "--auth-file", readableByAll.string()}, "chmod 600"},
      {{"serve", "--listen", "localhost"}, "ADDRESS:PORT"},
      {{"serve", "--profile", "Daylight"}, "no profile \"Daylight\""},
  };
  for (const auto& c : usage) {
    const CommandResult result = cli.run(c.command);
    EXPECT_EQ(result.exitCode, std::string(c.says).starts_with("no profile") ? 5 : 2) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  EXPECT_EQ(setupCount(cli), 0u);
}

}  // namespace
}  // namespace pocketeye
