// Plays H.264 streams (352 x 288, 25 pictures a second) from recorder-sim on loopback through
// the channel engine into a wall on the window system's headless screen, for 1, 4, 9 and 16
// cameras in turn, then 16 cameras of 1280 x 720 in the 4 x 4 wall, and prints for each round: per
// channel the pictures decoded and presented; the client's CPU time per channel-second, the latency
// from the time a picture is due (its arrival plus one frame interval) to its presentation, the
// context switches a picture, the resident memory, the CPU of the open channels without traffic as
// a share of one core, what else kept the machine busy meanwhile (a loaded machine or host delays
// the tick); then the CPU of the references decoding the same streams: ffmpeg paced in real time
// with the same conversion, mpv paced (where installed), and ffmpeg flat out. A table at the end
// sets the client against the best paced reference. The round of 1280 x 720 cameras stands against
// ffmpeg decoding the same streams flat out and scaling them to the cell, as the client writes
// them.
//
// channel_engine_bench [--seconds N (30)] [--idle-seconds N (10)] [--cameras 1,4,9,16]
//                      [--wide on|off (on)]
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
#include "media/video_wall.h"
#include "recorder_stream.h"
#include "sim_process.h"
#include "store/settings.h"
#include "thread_times.h"
#include "timed_presenter.h"
#include "windowing/headless_back_end.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace {

using namespace pocketeye;
using bench::CpuShares;
using bench::cpuSharesBetween;
using bench::ownCpuSeconds;
using bench::percentile;
using bench::SimProcess;
using bench::threadTimesByName;
using bench::TimedPresenter;
using Clock = std::chrono::steady_clock;

constexpr int32_t kChannels = 16;
constexpr uint32_t kFirstCameraId = 1;
// The cameras of a round: the picture and how recorder-sim codes it (the 720p pictures of 16
// cameras with libx264's quickest preset, so that the recorder keeps up on a small machine).
struct Cameras {
  Size picture;
  const char* preset;
};
constexpr Cameras kCif{{352, 288}, "superfast"};
constexpr Cameras kWide{{1280, 720}, "ultrafast"};
constexpr uint32_t kFrameRate = 25;
constexpr double kFrameIntervalMs = 1000.0 / kFrameRate;
constexpr Rect kVideoRect{0, 0, 640, 480};
constexpr auto kSettleTime = std::chrono::seconds(2);

struct Options {
  int seconds = 30;
  int idleSeconds = 10;
  std::vector<int32_t> cameras{1, 4, 9, 16};
  bool wide = true;
};

// The grid mode whose cells fit the cameras: 1, 4, 9 or 16.
int gridModeFor(int32_t cameras) {
  for (int mode = 0; mode < CVideoWall::kModeCount; ++mode) {
    if (CVideoWall::cellCount(mode) >= cameras) return mode;
  }
  return CVideoWall::kModeCount - 1;
}

std::vector<int32_t> parseCameraCounts(const std::string& list) {
  std::vector<int32_t> counts;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const int count = std::atoi(list.substr(start, comma - start).c_str());
    if (count < 1 || count > kChannels)
      throw std::invalid_argument("--cameras takes counts from 1 to 16, separated by commas");
    counts.push_back(count);
    start = comma + 1;
  }
  return counts;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  if (argc % 2 == 0) throw std::invalid_argument("every option takes a value");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--cameras") {
      options.cameras = parseCameraCounts(argv[i + 1]);
      continue;
    }
    if (name == "--wide") {
      const std::string value = argv[i + 1];
      if (value != "on" && value != "off") throw std::invalid_argument("--wide is on or off");
      options.wide = value == "on";
      continue;
    }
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
  return options;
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

// The processor time of the whole machine so far (/proc/stat, all processors), in seconds.
struct MachineTimes {
  double busy = 0;   // everything but idle and waiting for input or output, steal included
  double steal = 0;  // time the virtual machine's host gave to others
  double total = 0;
};

MachineTimes machineTimes() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  std::array<double, 8> ticks{};  // user nice system idle iowait irq softirq steal
  stat >> cpu;
  for (double& field : ticks)
    stat >> field;
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  MachineTimes times;
  for (const double field : ticks)
    times.total += field * tick;
  times.steal = ticks[7] * tick;
  times.busy = times.total - (ticks[3] + ticks[4]) * tick;
  return times;
}

// VmRSS of /proc/self/status, in KiB.
long residentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

nlohmann::json wallRecorder(const Cameras& kind) {
  nlohmann::json cameras = nlohmann::json::array();
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    cameras.push_back(
        {{"id", kFirstCameraId + static_cast<uint32_t>(channel)},
         {"channel", channel},
         {"type", 3},
         {"stream",
          {{"codec", "H264"},
           {"size", std::to_string(kind.picture.cx) + "x" + std::to_string(kind.picture.cy)},
           {"frameRate", kFrameRate},
           {"x264Preset", kind.preset}}}});
  }
  return {{"passwordKey", "BenchWallKey"},
          {"users", nlohmann::json::array()},
          {"hasTextSession", 0},
          {"checkSessionNumbers", false},
          {"cameras", cameras}};
}

// The streams recorder-sim sends its cameras, coded again by the same encoder, one file each.
std::vector<std::filesystem::path> writeReferenceStreams(const std::filesystem::path& folder,
                                                         const Cameras& kind, uint64_t pictures) {
  std::vector<std::filesystem::path> files(kChannels);
  std::vector<std::thread> encoders;
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    files[static_cast<std::size_t>(channel)] =
        folder /
        ("camera" + std::to_string(kind.picture.cx) + "-" + std::to_string(channel) + ".h264");
    encoders.emplace_back(
        [channel, pictures, kind, file = files[static_cast<std::size_t>(channel)]] {
          bench::writeRecorderStream(file, kind.picture, kind.preset,
                                     kFirstCameraId + static_cast<uint32_t>(channel), pictures);
        });
  }
  for (std::thread& encoder : encoders)
    encoder.join();
  return files;
}

// CPU seconds of one reference command per file, all at once; a negative number when one failed.
template <typename Start>
double referenceCpuSeconds(const std::vector<std::filesystem::path>& files, Start start) {
  std::vector<pid_t> children;
  for (const auto& file : files)
    children.push_back(start(file));
  double total = 0;
  bool failed = false;
  for (const pid_t child : children) {
    const double seconds = bench::waitForReference(child);
    failed = failed || seconds < 0;
    total += seconds;
  }
  return failed ? -1 : total;
}

// The references on the first files, in CPU seconds (negative: failed or not installed).
struct References {
  double pacedFfmpeg = -1;
  double pacedMpv = -1;
  double flatFfmpeg = -1;
  double flatToCell = -1;  // decoding flat out and scaling to the cell, as the client writes

  double bestPaced() const {
    if (pacedMpv < 0) return pacedFfmpeg;
    if (pacedFfmpeg < 0) return pacedMpv;
    return std::min(pacedFfmpeg, pacedMpv);
  }
};

References runReferences(const std::vector<std::filesystem::path>& allFiles, int32_t cameras,
                         bool withMpv) {
  const std::vector<std::filesystem::path> files(allFiles.begin(), allFiles.begin() + cameras);
  References references;
  references.pacedFfmpeg = referenceCpuSeconds(
      files, [](const auto& file) { return bench::startFfmpegDecode(file, true); });
  if (withMpv) references.pacedMpv = referenceCpuSeconds(files, &bench::startMpvPlay);
  references.flatFfmpeg = referenceCpuSeconds(
      files, [](const auto& file) { return bench::startFfmpegDecode(file, false); });
  return references;
}

// The streams decoded flat out and scaled to the cell of the 4 x 4 wall, one ffmpeg each.
References runCellReference(const std::vector<std::filesystem::path>& files) {
  const Size cell{kVideoRect.width() / 4, kVideoRect.height() / 4};
  References references;
  references.flatToCell = referenceCpuSeconds(files, [cell](const auto& file) {
    return bench::startFfmpegScale(file, cell.cx, cell.cy, "rgb565le");
  });
  return references;
}

void openWall(CChannelEngine& engine, uint16_t port, int32_t cameras) {
  engine.setGridMode(gridModeFor(cameras));
  for (int32_t channel = 0; channel < cameras; ++channel) {
    const std::string url = "zasp://127.0.0.1/live#" +
                            std::to_string(kFirstCameraId + static_cast<uint32_t>(channel)) +
                            "_Minimum";
    const int32_t result = engine.requestOpenChannel(1, channel, url, port, false, false, true);
    if (result != 0)
      throw std::runtime_error("channel " + std::to_string(channel) + ": " +
                               std::to_string(result));
  }
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!bench::allChannelsLive(engine, cameras)) {
    if (Clock::now() > deadline) throw std::runtime_error("the channels did not all go live");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

long contextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

struct Measurement {
  int32_t cameras = 0;
  Cameras kind = kCif;
  TimedPresenter::Figures figures;
  double seconds = 0;
  double cpu = 0;
  // The rest of the machine while the client played: the processors its other processes kept
  // busy, and the share of processor time the host took (both disturb the latency figures).
  double otherCores = 0;
  double stealPercent = 0;
  long contextSwitches = 0;
  CpuShares shares;
  long residentKib = 0;
  double idleSeconds = 0;
  double idleCpu = 0;
  bool stillOpen = false;
  References references;
  uint64_t lost = 0;

  uint64_t decoded() const {
    uint64_t pictures = 0;
    for (const uint64_t count : figures.decoded)
      pictures += count;
    return pictures;
  }
  double perChannelSecondMs(double cpuSeconds) const {
    return 1000 * cpuSeconds / (cameras * seconds);
  }
  double idlePercent() const { return 100 * idleCpu / idleSeconds; }
  double perPicture(double count) const {
    const uint64_t pictures = decoded();
    return pictures > 0 ? count / static_cast<double>(pictures) : 0.0;
  }
};

void printReference(const char* name, const Measurement& measured, double cpu) {
  if (cpu < 0) return;
  std::printf("  %s: %.2f ms CPU per channel-second; client / it: %.2f\n", name,
              measured.perChannelSecondMs(cpu), measured.cpu / cpu);
}

void reportRound(Measurement& measured, bool withMpv) {
  const TimedPresenter::Figures& figures = measured.figures;
  std::printf("== %d cameras: H.264 %dx%d at %u pictures/s for %.0f s into a wall\n",
              measured.cameras, measured.kind.picture.cx, measured.kind.picture.cy, kFrameRate,
              measured.seconds);
  measured.lost = bench::printChannelPictures(figures);
  std::printf("  pictures the recorder sent (frame rate x time, about): %.0f per channel\n",
              kFrameRate * measured.seconds);
  std::printf("  pictures replaced by the next one before a paint (lost): %llu (goal: none)\n",
              static_cast<unsigned long long>(measured.lost));
  std::printf("  client CPU: %.2f ms per channel-second (%.1f %% of one core in all)\n",
              measured.perChannelSecondMs(measured.cpu), 100 * measured.cpu / measured.seconds);
  std::printf(
      "    receiving and decoding: %.2f ms (%.1f thread wake-ups a picture); composing the wall "
      "and the screen: %.2f ms\n",
      measured.perChannelSecondMs(measured.shares.decoding),
      measured.perPicture(measured.shares.decodingRuns),
      measured.perChannelSecondMs(measured.shares.display));
  std::printf("  context switches of the client: %.2f a picture\n",
              measured.perPicture(static_cast<double>(measured.contextSwitches)));
  std::printf(
      "  due to presentation (arrival to presentation minus %.0f ms): median %.2f "
      "ms, 99th percentile %.2f ms (goal: one tick, %u ms)\n",
      kFrameIntervalMs, percentile(figures.latenciesMs, 0.5), percentile(figures.latenciesMs, 0.99),
      CChannelEngine::kTickPeriodMs);
  std::printf(
      "  the rest of the machine meanwhile: %.2f processors busy with other processes "
      "(recorder-sim among them), %.1f %% of processor time taken by the host (steal)\n",
      measured.otherCores, measured.stealPercent);
  std::printf("  resident memory: %ld KiB\n", measured.residentKib);
  std::printf("  idle: the open channels without traffic for %.0f s: %.2f %% of one core%s\n",
              measured.idleSeconds, measured.idlePercent(),
              measured.stillOpen ? "" : " (some channel broke meanwhile)");
  const References& references = measured.references;
  if (references.pacedFfmpeg < 0 && references.flatFfmpeg < 0 && references.flatToCell < 0) {
    std::fprintf(stderr, "ffmpeg failed (is it installed? scripts/deps installs it)\n");
  }
  if (measured.kind.picture != kCif.picture) {
    printReference("reference ffmpeg -threads 1 flat out, scaled to the cell (bilinear, rgb565le)",
                   measured, references.flatToCell);
    std::printf("  (goal: client / it at most 1.0)\n");
    return;
  }
  printReference("reference ffmpeg -re -threads 1 -filter_threads 1 -vf format=rgb565le", measured,
                 references.pacedFfmpeg);
  if (withMpv) {
    printReference("reference mpv --load-scripts=no --vo=null", measured, references.pacedMpv);
  } else {
    std::printf("  reference mpv: skipped, mpv is not installed (apt-get install mpv)\n");
  }
  printReference("reference ffmpeg flat out, same conversion", measured, references.flatFfmpeg);
}

void printSummary(const std::vector<Measurement>& rounds) {
  std::printf(
      "\nsummary (ms CPU per channel-second; goal: client / best paced at most 1.0 at 16 "
      "cameras, 1.3 at one; for 1280 x 720, client / ffmpeg flat out to the cell at most 1.0; "
      "0 lost; p99 within %u ms; idle below 0.5 %%)\n",
      CChannelEngine::kTickPeriodMs);
  std::printf(
      "cameras   picture  client  ffmpeg-re     mpv  ffmpeg-flat  to-cell  client/best-paced  "
      "client/to-cell  lost  p99-ms  idle-%%  switches/picture  other-cpus  steal-%%\n");
  for (const Measurement& round : rounds) {
    const References& references = round.references;
    const auto column = [&](double cpu) { return cpu < 0 ? -1.0 : round.perChannelSecondMs(cpu); };
    const double best = references.bestPaced();
    std::printf(
        "%7d  %4dx%-4d  %6.2f  %9.2f  %6.2f  %11.2f  %7.2f  %17.2f  %14.2f  %4llu  %6.2f  %6.2f  "
        "%16.2f  %10.2f  %7.1f\n",
        round.cameras, round.kind.picture.cx, round.kind.picture.cy,
        round.perChannelSecondMs(round.cpu), column(references.pacedFfmpeg),
        column(references.pacedMpv), column(references.flatFfmpeg), column(references.flatToCell),
        best > 0 ? round.cpu / best : -1.0,
        references.flatToCell > 0 ? round.cpu / references.flatToCell : -1.0,
        static_cast<unsigned long long>(round.lost), percentile(round.figures.latenciesMs, 0.99),
        round.idlePercent(), round.perPicture(static_cast<double>(round.contextSwitches)),
        round.otherCores, round.stealPercent);
  }
}

void closeWall(CChannelEngine& engine, int32_t cameras) {
  for (int32_t channel = 0; channel < cameras; ++channel)
    engine.requestCloseChannel(channel);
}

// Traffic for the given time, then the same channels with the recorder silent.
Measurement measure(CChannelEngine& engine, TimedPresenter& presenter, const SimProcess& sim,
                    const Options& options, int32_t cameras, const Cameras& kind) {
  Measurement measured;
  measured.cameras = cameras;
  measured.kind = kind;
  openWall(engine, sim.port(), cameras);
  std::this_thread::sleep_for(kSettleTime);

  presenter.startCounting();
  const double cpuBefore = ownCpuSeconds();
  const long switchesBefore = contextSwitches();
  const auto threadsBefore = threadTimesByName();
  const MachineTimes machineBefore = machineTimes();
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  measured.cpu = ownCpuSeconds() - cpuBefore;
  const MachineTimes machineAfter = machineTimes();
  const double machineTotal = machineAfter.total - machineBefore.total;
  measured.otherCores =
      std::max(0.0, machineAfter.busy - machineBefore.busy - measured.cpu) / measured.seconds;
  measured.stealPercent =
      machineTotal > 0 ? 100 * (machineAfter.steal - machineBefore.steal) / machineTotal : 0.0;
  measured.contextSwitches = contextSwitches() - switchesBefore;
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
  measured.stillOpen = bench::allChannelsLive(engine, cameras);
  sim.control("Media-Stall: off");
  closeWall(engine, cameras);
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto folder = bench::makeRunFolder("engine-bench");
    std::ofstream(folder / "recorder.json") << wallRecorder(kCif).dump();
    std::ofstream(folder / "wide.json") << wallRecorder(kWide).dump();
    const SimProcess sim(folder / "recorder.json");
    const bool withMpv = bench::hasMpv();
    const uint64_t pictures = uint64_t{kFrameRate} * static_cast<uint64_t>(options.seconds);
    const auto files = writeReferenceStreams(folder, kCif, pictures);

    CWindowSystem windowSystem(std::make_unique<CHeadlessBackEnd>(),
                               {kVideoRect.right, kVideoRect.bottom});
    CWnd videoWindow;
    if (!videoWindow.create("Frame", "", WS_VISIBLE, kVideoRect, nullptr, 0))
      throw std::runtime_error("no video window");
    TimedPresenter presenter(windowSystem);
    CChannelEngine engine(presenter, CStatusPictures::defaultFolders(Settings::fromText("")));
    engine.setPictureObserver(
        [&presenter](int32_t channel, CChannelEngine::PictureSource source, uint32_t dueMs) {
          if (source == CChannelEngine::PictureSource::kStream) presenter.onPicture(channel, dueMs);
        });
    engine.attachVideoWindow(videoWindow.handle(), false);
    engine.startEngine();

    // The measurement runs beside the user-interface thread, which puts every presented wall on
    // the screen as the client's would. The references run while the client's channels are
    // closed, one camera count after the other.
    std::vector<Measurement> rounds;
    std::exception_ptr failure;
    std::thread measuring([&] {
      try {
        for (const int32_t cameras : options.cameras) {
          rounds.push_back(measure(engine, presenter, sim, options, cameras, kCif));
          rounds.back().references = runReferences(files, cameras, withMpv);
        }
        if (options.wide) {
          // A recorder of its own, which codes its large pictures only for this round.
          const SimProcess wideSim(folder / "wide.json");
          rounds.push_back(measure(engine, presenter, wideSim, options, kChannels, kWide));
          rounds.back().references =
              runCellReference(writeReferenceStreams(folder, kWide, pictures));
        }
      } catch (...) {
        failure = std::current_exception();
      }
      windowSystem.postQuit(0);
    });
    windowSystem.run();
    measuring.join();
    engine.stopEngine();
    if (failure) std::rethrow_exception(failure);

    for (Measurement& round : rounds)
      reportRound(round, withMpv);
    std::printf("one thread wake-up after a %.0f ms sleep costs this machine %.0f us of CPU\n",
                kFrameIntervalMs, wakeUpCostMicroseconds());
    printSummary(rounds);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "channel_engine_bench: %s\n", error.what());
    return 1;
  }
}
