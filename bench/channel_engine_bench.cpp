// Plays 16 H.264 streams (352 x 288, 25 pictures a second) from recorder-sim on loopback through
// the channel engine into a 4 x 4 wall on the window system's headless screen and prints, per
// channel, the pictures decoded and presented; the client's CPU time per channel-second, the
// hand-over-to-presentation latency (the session holds every picture one frame interval after its
// arrival, so this is the arrival-to-presentation latency minus the frame interval), the resident
// memory; the CPU of the ffmpeg command decoding the same 16 streams, with the ratio; and the CPU
// of 16 open channels without traffic, as a share of one core.
//
// channel_engine_bench [--seconds N (60)] [--idle-seconds N (10)]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_channels.h"
#include "ffmpeg_reference.h"
#include "media/channel_engine.h"
#include "media/decoder_log.h"
#include "platform/headless_back_end.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "platform/window_system.h"
#include "sim_process.h"
#include "timed_presenter.h"
#include "video_encoder.h"

namespace {

using namespace pocketeye;
using bench::ownCpuSeconds;
using bench::percentile;
using bench::SimProcess;
using bench::TimedPresenter;
using Clock = std::chrono::steady_clock;

constexpr int32_t kChannels = 16;
constexpr uint32_t kFirstCameraId = 1;
constexpr int32_t kWidth = 352;
constexpr int32_t kHeight = 288;
constexpr uint32_t kFrameRate = 25;
constexpr double kFrameIntervalMs = 1000.0 / kFrameRate;
constexpr int kGrid4x4 = 3;
constexpr Rect kVideoRect{0, 0, 640, 480};
constexpr auto kSettleTime = std::chrono::seconds(2);

struct Options {
  int seconds = 60;
  int idleSeconds = 10;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (value < 1) throw std::invalid_argument(name + " takes a number of seconds");
    if (name == "--seconds") {
      options.seconds = value;
    } else if (name == "--idle-seconds") {
      options.idleSeconds = value;
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  if (argc % 2 == 0) throw std::invalid_argument("every option takes a value");
  return options;
}

// CPU seconds and times put on a processor of this process's threads, summed by thread name.
struct ThreadTime {
  double cpuSeconds = 0;
  double runs = 0;
};

std::map<std::string, ThreadTime> threadTimesByName() {
  std::map<std::string, ThreadTime> byName;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    double nanoseconds = 0;
    double waitingNanoseconds = 0;
    double runs = 0;
    std::ifstream(task.path() / "schedstat") >> nanoseconds >> waitingNanoseconds >> runs;
    byName[name].cpuSeconds += nanoseconds / 1e9;
    byName[name].runs += runs;
  }
  return byName;
}

// Where the CPU went: the threads that receive and decode the streams (the work the ffmpeg
// command does too), and those that compose the wall and the screen from it.
struct CpuShares {
  double decoding = 0;
  double decodingRuns = 0;
  double display = 0;
};

CpuShares cpuSharesBetween(const std::map<std::string, ThreadTime>& before,
                           const std::map<std::string, ThreadTime>& after) {
  const auto spent = [&](const std::string& name) {
    const auto earlier = before.find(name);
    const auto later = after.find(name);
    if (later == after.end()) return ThreadTime{};
    const ThreadTime start = earlier == before.end() ? ThreadTime{} : earlier->second;
    return ThreadTime{later->second.cpuSeconds - start.cpuSeconds, later->second.runs - start.runs};
  };
  std::string userInterface;
  std::getline(std::ifstream("/proc/self/comm"), userInterface);
  const ThreadTime receiving = spent("media receiver");
  const ThreadTime decoding = spent("decoder");
  return {receiving.cpuSeconds + decoding.cpuSeconds, receiving.runs + decoding.runs,
          spent("frame tick").cpuSeconds + spent(userInterface).cpuSeconds};
}

// What one wake-up after a sleep of a frame interval costs this machine in CPU time, in
// microseconds: the client's threads sleep and wake for every picture, the ffmpeg command
// never does.
double wakeUpCostMicroseconds() {
  constexpr int kSleeps = 25;
  const auto threadCpu = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
  };
  double cost = 0;
  std::thread sleeper([&] {
    const double before = threadCpu();
    for (int i = 0; i < kSleeps; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    cost = (threadCpu() - before) / kSleeps;
  });
  sleeper.join();
  return cost;
}

// VmRSS of /proc/self/status, in KiB.
long residentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

nlohmann::json wallRecorder() {
  nlohmann::json cameras = nlohmann::json::array();
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    cameras.push_back({{"id", kFirstCameraId + static_cast<uint32_t>(channel)},
                       {"channel", channel},
                       {"type", 3},
                       {"stream",
                        {{"codec", "H264"},
                         {"size", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                         {"frameRate", kFrameRate}}}});
  }
  return {{"passwordKey", "BenchWallKey"},
          {"users", nlohmann::json::array()},
          {"hasTextSession", 0},
          {"checkSessionNumbers", false},
          {"cameras", cameras}};
}

// The streams recorder-sim sends its cameras, coded again by the same encoder, one file each.
std::vector<std::filesystem::path> writeReferenceStreams(const std::filesystem::path& folder,
                                                         uint64_t pictures) {
  std::vector<std::filesystem::path> files(kChannels);
  std::vector<std::thread> encoders;
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    files[static_cast<std::size_t>(channel)] =
        folder / ("camera" + std::to_string(channel) + ".h264");
    encoders.emplace_back([channel, pictures, file = files[static_cast<std::size_t>(channel)]] {
      recorder_sim::VideoFormat format;
      format.size = {kWidth, kHeight};
      format.frameRate = kFrameRate;
      format.cameraId = kFirstCameraId + static_cast<uint32_t>(channel);
      recorder_sim::VideoEncoder encoder(format);
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      for (uint64_t frame = 0; frame < pictures; ++frame) {
        if (const auto picture = encoder.encode(frame, false)) {
          out.write(reinterpret_cast<const char*>(picture->data.data()),
                    static_cast<std::streamsize>(picture->data.size()));
        }
      }
    });
  }
  for (std::thread& encoder : encoders)
    encoder.join();
  return files;
}

// CPU seconds of the ffmpeg command decoding each file, all at once; a negative number when
// ffmpeg failed.
double ffmpegCpuSeconds(const std::vector<std::filesystem::path>& files) {
  std::vector<pid_t> children;
  for (const auto& file : files)
    children.push_back(bench::startFfmpegDecode(file));
  double total = 0;
  bool failed = false;
  for (const pid_t child : children) {
    const double seconds = bench::waitForFfmpeg(child);
    failed = failed || seconds < 0;
    total += seconds;
  }
  return failed ? -1 : total;
}

void openWall(CChannelEngine& engine, uint16_t port) {
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    const std::string url = "zasp://127.0.0.1/live#" +
                            std::to_string(kFirstCameraId + static_cast<uint32_t>(channel)) +
                            "_Minimum";
    const int32_t result = engine.requestOpenChannel(1, channel, url, port, false, false, true);
    if (result != 0)
      throw std::runtime_error("channel " + std::to_string(channel) + ": " +
                               std::to_string(result));
  }
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!bench::allChannelsLive(engine, kChannels)) {
    if (Clock::now() > deadline) throw std::runtime_error("the channels did not all go live");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

struct Measurement {
  TimedPresenter::Figures figures;
  double seconds = 0;
  double cpu = 0;
  CpuShares shares;
  long residentKib = 0;
  double idleSeconds = 0;
  double idleCpu = 0;
  bool stillOpen = false;
};

void reportTraffic(const Measurement& measured) {
  const TimedPresenter::Figures& figures = measured.figures;
  const double seconds = measured.seconds;
  const double perChannelSecond = 1000 / (kChannels * seconds);
  std::printf("traffic: %d channels of H.264 %dx%d at %u pictures/s for %.0f s into a 4 x 4 wall\n",
              kChannels, kWidth, kHeight, kFrameRate, seconds);
  const uint64_t replaced = bench::printChannelPictures(figures);
  std::printf("  pictures the recorder sent (frame rate x time, about): %.0f per channel\n",
              kFrameRate * seconds);
  std::printf("  pictures replaced by the next one before a paint (lost): %llu (goal: none)\n",
              static_cast<unsigned long long>(replaced));
  std::printf("  client CPU: %.2f ms per channel-second (%.1f %% of one core in all)\n",
              measured.cpu * perChannelSecond, 100 * measured.cpu / seconds);
  uint64_t decoded = 0;
  for (const uint64_t pictures : figures.decoded)
    decoded += pictures;
  std::printf(
      "    receiving and decoding: %.2f ms (%.1f thread wake-ups a picture); composing the wall "
      "and the screen: %.2f ms\n",
      measured.shares.decoding * perChannelSecond,
      decoded > 0 ? measured.shares.decodingRuns / static_cast<double>(decoded) : 0.0,
      measured.shares.display * perChannelSecond);
  std::printf(
      "  hand-over to presentation (arrival to presentation minus %.0f ms): median %.2f "
      "ms, 99th percentile %.2f ms (goal: one tick, %u ms)\n",
      kFrameIntervalMs, percentile(figures.latenciesMs, 0.5), percentile(figures.latenciesMs, 0.99),
      CChannelEngine::kTickPeriodMs);
  std::printf("  resident memory: %ld KiB\n", measured.residentKib);
}

// Traffic for the given time, then the same channels with the recorder silent.
Measurement measure(CChannelEngine& engine, TimedPresenter& presenter, const SimProcess& sim,
                    const Options& options) {
  Measurement measured;
  openWall(engine, sim.port());
  std::this_thread::sleep_for(kSettleTime);

  presenter.startCounting();
  const double cpuBefore = ownCpuSeconds();
  const auto threadsBefore = threadTimesByName();
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  measured.cpu = ownCpuSeconds() - cpuBefore;
  measured.shares = cpuSharesBetween(threadsBefore, threadTimesByName());
  measured.figures = presenter.stopCounting();
  measured.residentKib = residentKib();

  sim.control("Media-Stall: on");
  std::this_thread::sleep_for(kSettleTime);
  const double idleBefore = ownCpuSeconds();
  const Clock::time_point idleStart = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
  measured.idleSeconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
  measured.idleCpu = ownCpuSeconds() - idleBefore;
  measured.stillOpen = bench::allChannelsLive(engine, kChannels);
  sim.control("Media-Stall: off");
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto folder = bench::makeRunFolder("engine-bench");
    {
      std::ofstream config(folder / "recorder.json");
      config << wallRecorder().dump();
    }
    const SimProcess sim(folder / "recorder.json");

    CWindowSystem windowSystem(std::make_unique<CHeadlessBackEnd>(),
                               {kVideoRect.right, kVideoRect.bottom});
    CWnd videoWindow;
    if (!videoWindow.create("Frame", "", WS_VISIBLE, kVideoRect, nullptr, 0))
      throw std::runtime_error("no video window");
    TimedPresenter presenter(windowSystem);
    CChannelEngine engine(presenter, CStatusPictures::defaultFolders(Settings::fromText("")));
    engine.setPictureObserver([&presenter](int32_t channel, CChannelEngine::PictureSource source) {
      if (source == CChannelEngine::PictureSource::kStream) presenter.onPicture(channel);
    });
    engine.attachVideoWindow(videoWindow.handle(), false);
    engine.setGridMode(kGrid4x4);
    engine.startEngine();

    // The measurement runs beside the user-interface thread, which puts every presented wall on
    // the screen as the client's would.
    Measurement measured;
    std::exception_ptr failure;
    std::thread measuring([&] {
      try {
        measured = measure(engine, presenter, sim, options);
      } catch (...) {
        failure = std::current_exception();
      }
      windowSystem.postQuit(0);
    });
    windowSystem.run();
    measuring.join();
    engine.stopEngine();
    if (failure) std::rethrow_exception(failure);

    reportTraffic(measured);
    std::printf(
        "idle: %d open channels without traffic for %.0f s: %.2f %% of one core (goal: "
        "below 1 %%)%s\n",
        kChannels, measured.idleSeconds, 100 * measured.idleCpu / measured.idleSeconds,
        measured.stillOpen ? "" : " (some channel broke meanwhile)");

    const double seconds = measured.seconds;
    const auto pictures = static_cast<uint64_t>(kFrameRate * seconds);
    const auto files = writeReferenceStreams(folder, pictures);
    const double ffmpeg = ffmpegCpuSeconds(files);
    if (ffmpeg < 0) {
      std::fprintf(stderr, "ffmpeg failed (is it installed? scripts/deps installs it)\n");
    } else {
      std::printf(
          "reference: ffmpeg decoding the same %d streams (%llu pictures each) to RGB565: "
          "%.2f ms CPU per channel-second\n",
          kChannels, static_cast<unsigned long long>(pictures),
          1000 * ffmpeg / (kChannels * seconds));
      std::printf(
          "  client CPU / ffmpeg CPU: %.2f in all, %.2f for receiving and decoding (goal: at "
          "most 1.5)\n",
          measured.cpu / ffmpeg, measured.shares.decoding / ffmpeg);
    }
    std::printf("one thread wake-up after a %.0f ms sleep costs this machine %.0f us of CPU\n",
                kFrameIntervalMs, wakeUpCostMicroseconds());
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "channel_engine_bench: %s\n", error.what());
    return 1;
  }
}
