// Plays one H.264 camera from recorder-sim full screen on a 1920 x 1080 Xvfb, as the live view's
// full screen does (the real SDL window full screen on its monitor, under openbox when it is
// installed; the picture scaled to the monitor on its way into the channel's surface), once a
// CIF camera (352 x 288) and once a 720p one (1280 x 720), and prints the client's CPU per
// channel-second, the pictures lost and the latency from the time a picture is due to the tick
// that presents it. Against it stand, on the same Xvfb with the same stream: mpv --vo=x11 full
// screen (skipped with a line when mpv is missing), and ffmpeg -threads 1 scaling to
// 1920 x 1080 (bilinear, bgr0) flat out.
//
// full_screen_bench [--seconds N (20)]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_channels.h"
#include "ffmpeg_reference.h"
#include "media/channel_engine.h"
#include "recorder_stream.h"
#include "sim_process.h"
#include "store/settings.h"
#include "thread_times.h"
#include "timed_presenter.h"
#include "video_encoder.h"
#include "windowing/screen_back_ends.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace {

using namespace pocketeye;
using bench::ownCpuSeconds;
using bench::percentile;
using bench::SimProcess;
using bench::TimedPresenter;
using Clock = std::chrono::steady_clock;

constexpr Size kMonitor{1920, 1080};
// Differs from kMonitor, so the wait in FullScreenClient's constructor cannot end before the
// window has really grown.
constexpr Size kWindowedScreen{640, 480};
constexpr uint32_t kCameraId = 1;
constexpr uint32_t kFrameRate = 25;
constexpr double kFrameIntervalMs = 1000.0 / kFrameRate;
// Played after the channel goes live but before the counting starts, which keeps the cost of
// starting up out of the figures.
constexpr auto kSettleTime = std::chrono::seconds(2);
// Limits two waits, each with its own deadline: for the window to fill the monitor and for the
// channel to go live.
constexpr auto kStartPatience = std::chrono::seconds(20);
// How long the user-interface thread's loop waits before it looks whether the round is over.
constexpr uint32_t kLoopLookMs = 10;

struct Case {
  const char* name;
  Size picture;
};

constexpr Case kCases[] = {{"CIF", {352, 288}}, {"720p", {1280, 720}}};

int parseSeconds(int argc, char** argv) {
  if (argc == 1) return 20;
  // atoi gives 0 for text that is no number, so "--seconds x" ends in the usage message just as
  // "--seconds 0" does.
  if (argc == 3 && std::string(argv[1]) == "--seconds" && std::atoi(argv[2]) > 0)
    return std::atoi(argv[2]);
  throw std::invalid_argument("usage: full_screen_bench [--seconds N]");
}

// Ends a child and reaps it. The test of the pid matters: kill would take -1, the value kept when
// openbox is missing, as every process it may signal, and 0 as its own process group.
void stopChild(pid_t child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
}

// A 1920 x 1080 Xvfb of the run's own, and openbox on it when installed; both end with it.
class Display {
 public:
  // Xvfb chooses a free display number itself and writes it with a newline to the descriptor after
  // -displayfd once it takes clients, so reading the number is also the wait for the server.
  Display() {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("no pipe");
    server_ = bench::startProgram(
        {"Xvfb", "-displayfd", std::to_string(output[1]), "-screen", "0",
         std::to_string(kMonitor.cx) + "x" + std::to_string(kMonitor.cy) + "x24", "-nolisten",
         "tcp", "-noreset"});
    // The child has its own copy of the write end. While this one stayed open, the read below
    // would block for good if Xvfb ended without writing; closed, read returns 0 and number stays
    // empty.
    close(output[1]);
    std::string number;
    char c = 0;
    while (read(output[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(output[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start (is it installed?)");
    // Set before openbox, the client's window and mpv start, since they find the display through
    // the environment: the number 99 becomes ":99".
    setenv("DISPLAY", (":" + number).c_str(), 1);
    windowManager_ = std::system("command -v openbox >/dev/null 2>&1") == 0
                         ? bench::startProgram({"openbox", "--sm-disable"})
                         : -1;
    // openbox takes the screen over within moments; the client's window comes after it.
    if (windowManager_ > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // The window manager ends first, while the server it is connected to still runs.
  ~Display() {
    stopChild(windowManager_);
    stopChild(server_);
  }
  // A copy would signal and wait for the same two processes a second time.
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool hasWindowManager() const { return windowManager_ > 0; }

 private:
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
};

// The configuration of a recorder with a single camera. Its id is the one measure puts into the
// URL, and the size is text: {352, 288} becomes "352x288".
nlohmann::json oneCamera(Size picture) {
  return {{"passwordKey", "BenchFullKey"},
          {"users", nlohmann::json::array()},
          {"hasTextSession", 0},
          {"checkSessionNumbers", false},
          {"cameras",
           {{{"id", kCameraId},
             {"channel", 0},
             {"type", 3},
             {"stream",
              {{"codec", "H264"},
               {"size", std::to_string(picture.cx) + "x" + std::to_string(picture.cy)},
               {"frameRate", kFrameRate}}}}}}};
}

// The stream recorder-sim sends, coded again by the same encoder.
std::filesystem::path writeReferenceStream(const std::filesystem::path& folder, Size picture,
                                           uint64_t pictures) {
  // Named after the picture size, so the second case does not overwrite the first: both files are
  // read only after both cases have been played.
  const auto file =
      folder / (std::to_string(picture.cx) + "x" + std::to_string(picture.cy) + ".h264");
  // oneCamera names no preset, so the default of VideoFormat is passed here. If the configuration
  // ever sets one, this call needs the same, or the references would decode a different stream
  // from the client's.
  bench::writeRecorderStream(file, picture, recorder_sim::VideoFormat{}.x264Preset, kCameraId,
                             pictures);
  return file;
}

// The figures of one case. The client's are all taken over the same span, seconds; mpv and flat
// are CPU seconds filled in later by main, and a negative value means that the reference failed or
// did not run.
struct Round {
  Case played{};
  double seconds = 0;
  double cpu = 0;
  TimedPresenter::Figures figures;
  bench::CpuShares shares;
  uint64_t lost = 0;
  double mpv = -1;
  double flat = -1;

  // CPU time spread over the playing time: 0.5 s of CPU in a round of 20 s gives 25 ms. It serves
  // the references too, even flat out, because their file holds the pictures of about the same
  // playing time.
  double perSecondMs(double cpuSeconds) const { return 1000 * cpuSeconds / seconds; }
};

// The client's full screen: the window full screen on the monitor, the video window over the
// whole of its screen, the engine attached to it in full-screen mode.
class FullScreenClient {
 public:
  // Builds from the bottom up, as each part takes the one before it: window system, video window,
  // presenter, engine. The engine is already running when the window goes full screen, so it has
  // to be told of the new size at the end.
  FullScreenClient() {
    ScreenStart start = CScreenBackEnds::open("sdl", {kWindowedScreen, "full_screen_bench", 1});
    if (!start.backEnd) throw std::runtime_error("no window: " + start.failure.describe());
    windows_ = std::make_unique<CWindowSystem>(std::move(start.backEnd), kWindowedScreen);
    if (!video_.create("Frame", "", WS_VISIBLE, {0, 0, kWindowedScreen.cx, kWindowedScreen.cy},
                       nullptr, 0))
      throw std::runtime_error("no video window");
    presenter_ = std::make_unique<TimedPresenter>(*windows_);
    engine_ = std::make_unique<CChannelEngine>(
        *presenter_, CStatusPictures::defaultFolders(Settings::fromText("")));
    engine_->setPictureObserver(
        [this](int32_t channel, CChannelEngine::PictureSource source, uint32_t dueMs) {
          // Only pictures of the stream are passed on, so those from another source do not enter
          // the latency figures by this way.
          if (source == CChannelEngine::PictureSource::kStream)
            presenter_->onPicture(channel, dueMs);
        });
    engine_->attachVideoWindow(video_.handle(), true);
    engine_->setGridMode(0);
    engine_->startEngine();
    if (!windows_->setFullScreen(true)) throw std::runtime_error("no full screen");
    const auto deadline = Clock::now() + kStartPatience;
    // Full screen takes effect through events from the display, so they are pumped here until the
    // screen reports the monitor's size.
    while (windows_->screen() != kMonitor) {
      if (Clock::now() > deadline) throw std::runtime_error("the window did not fill the monitor");
      windows_->pumpOne(10);
    }
    // The video window still measures 640 x 480 at this point. It is moved first and the engine
    // told afterwards, so that the engine finds the new size.
    video_.moveWindow({0, 0, kMonitor.cx, kMonitor.cy}, true);
    engine_->videoWindowResized(video_.handle());
  }
  // The engine is stopped and destroyed first, since it holds on to the presenter and the video
  // window; the window is then destroyed while its window system still exists.
  ~FullScreenClient() {
    engine_->stopEngine();
    engine_.reset();
    video_.destroyWindow();
  }
  FullScreenClient(const FullScreenClient&) = delete;
  FullScreenClient& operator=(const FullScreenClient&) = delete;

  // Plays the camera for the time beside the user-interface thread, which shows every picture
  // as the client's would.
  Round play(const Case& played, const SimProcess& sim, int seconds) {
    // Written by the measuring thread and read here only after the join, which is why it needs no
    // lock.
    Round round;
    round.played = played;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    std::thread measuring([&] {
      try {
        measure(round, sim, seconds);
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept and thrown
        // again on the calling thread after the join.
        failure = std::current_exception();
      }
      // Set on success and on failure alike; otherwise the loop below would go on for ever after
      // an exception.
      done = true;
    });
    while (!done)
      windows_->pumpOne(kLoopLookMs);
    measuring.join();
    if (failure) std::rethrow_exception(failure);
    return round;
  }

 private:
  // Runs on the thread that play starts and may sleep freely, because play keeps pumping the
  // window meanwhile. Readings are taken in pairs around one sleep, and the later one is
  // subtracted from or compared with the earlier.
  void measure(Round& round, const SimProcess& sim, int seconds) {
    const std::string url = "zasp://127.0.0.1/live#" + std::to_string(kCameraId) + "_Low";
    // A result of 0 does not yet mean that pictures arrive, hence the wait for the live status
    // below.
    if (engine_->requestOpenChannel(1, 0, url, sim.port(), false, false, true) != 0)
      throw std::runtime_error("the channel did not open");
    const auto deadline = Clock::now() + kStartPatience;
    while (!bench::allChannelsLive(*engine_, 1)) {
      if (Clock::now() > deadline) throw std::runtime_error("the channel did not go live");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(kSettleTime);
    presenter_->startCounting();
    const double before = ownCpuSeconds();
    const auto threadsBefore = bench::threadTimesByName();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Measured rather than taken from the argument, since a sleep may last longer than asked: CPU
    // time used in 20.1 s is divided by 20.1.
    round.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Covers the whole process, so the work of the user-interface thread that shows the pictures
    // is included.
    round.cpu = ownCpuSeconds() - before;
    round.shares = bench::cpuSharesBetween(threadsBefore, bench::threadTimesByName());
    round.figures = presenter_->stopCounting();
    // Index 0 is the one channel this client opens.
    round.lost = round.figures.replaced[0];
    // The references scale to the full monitor, so a narrower picture would make the client look
    // cheaper than it is. The round still counts, with this warning; the width is read before the
    // channel closes.
    if (engine_->pictureWidth(0) != kMonitor.cx)
      std::fprintf(stderr, "the pictures were written at %d pixels across, not the monitor's\n",
                   engine_->pictureWidth(0));
    // Frees channel 0, which the next case opens again on the port of its own recorder.
    engine_->requestCloseChannel(0);
  }

  // Members are destroyed in reverse order, and the presenter refers to the window system as the
  // engine does to the presenter, so this order has to stay.
  std::unique_ptr<CWindowSystem> windows_;
  CWnd video_;
  std::unique_ptr<TimedPresenter> presenter_;
  std::unique_ptr<CChannelEngine> engine_;
};

void printRound(const Round& round) {
  std::printf("== %s, H.264 %dx%d at %u pictures/s, full screen on %dx%d for %.0f s\n",
              round.played.name, round.played.picture.cx, round.played.picture.cy, kFrameRate,
              kMonitor.cx, kMonitor.cy, round.seconds);
  std::printf("  pictures decoded %llu, presented %llu, lost %llu (goal: none)\n",
              static_cast<unsigned long long>(round.figures.decoded[0]),
              static_cast<unsigned long long>(round.figures.presented[0]),
              static_cast<unsigned long long>(round.lost));
  std::printf("  client CPU: %.2f ms per channel-second\n", round.perSecondMs(round.cpu));
  std::printf("    receiving, decoding and scaling: %.2f ms; composing and showing: %.2f ms\n",
              round.perSecondMs(round.shares.decoding), round.perSecondMs(round.shares.display));
  std::printf(
      "  due to presentation (arrival to presentation minus %.0f ms): median %.2f ms, 99th "
      "percentile %.2f ms\n",
      kFrameIntervalMs, percentile(round.figures.latenciesMs, 0.5),
      percentile(round.figures.latenciesMs, 0.99));
  // A negative figure leaves the line out. The ratio divides CPU seconds by CPU seconds: 0.6 for
  // the client and 0.8 for mpv print 0.75, below 1 where the client is cheaper.
  if (round.mpv >= 0) {
    std::printf(
        "  reference mpv --vo=x11 --fs: %.2f ms per channel-second; client / it: %.2f "
        "(goal: at most 1.0)\n",
        round.perSecondMs(round.mpv), round.cpu / round.mpv);
  }
  if (round.flat >= 0) {
    std::printf(
        "  reference ffmpeg -threads 1 -vf scale=%d:%d:flags=bilinear,format=bgr0 flat out: "
        "%.2f ms per channel-second; client / it: %.2f (goal: at most 1.3)\n",
        kMonitor.cx, kMonitor.cy, round.perSecondMs(round.flat), round.cpu / round.flat);
  }
}

void printSummary(const std::vector<Round>& rounds, bool withMpv) {
  std::printf(
      "\nsummary, full screen (ms CPU per channel-second; goal: client/mpv at most 1.0, "
      "client/ffmpeg-flat at most 1.3, 0 lost)\n");
  std::printf(
      "case   picture     client     mpv  ffmpeg-flat  client/mpv  client/flat  lost  "
      "p99-ms\n");
  for (const Round& round : rounds) {
    // Keeps the mark for a missing figure at -1; perSecondMs would turn it into -50 in a round of
    // 20 s.
    const auto column = [&](double cpu) { return cpu < 0 ? -1.0 : round.perSecondMs(cpu); };
    std::printf(
        "%-5s  %4dx%-4d  %7.2f  %6.2f  %11.2f  %10.2f  %11.2f  %4llu  %6.2f\n", round.played.name,
        round.played.picture.cx, round.played.picture.cy, round.perSecondMs(round.cpu),
        column(round.mpv), column(round.flat), round.mpv > 0 ? round.cpu / round.mpv : -1.0,
        round.flat > 0 ? round.cpu / round.flat : -1.0, static_cast<unsigned long long>(round.lost),
        percentile(round.figures.latenciesMs, 0.99));
  }
  if (!withMpv) std::printf("mpv: skipped, mpv is not installed (apt-get install mpv)\n");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int seconds = parseSeconds(argc, argv);
    // Set before SDL starts, so that the run needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto folder = bench::makeRunFolder("full-screen-bench");
    // Declared outside the block of the client, so that the display outlives the window and still
    // serves mpv afterwards.
    const Display display;
    if (!display.hasWindowManager())
      std::printf("openbox is not installed: full screen without a window manager\n");
    const bool withMpv = bench::hasMpv();

    std::vector<Round> rounds;
    std::vector<std::filesystem::path> streams;
    {
      FullScreenClient client;
      for (const Case& played : kCases) {
        const auto config = folder / (std::string(played.name) + ".json");
        std::ofstream(config) << oneCamera(played.picture).dump();
        const SimProcess sim(config);
        rounds.push_back(client.play(played, sim, seconds));
        // At 20 seconds this codes 25 x 20 = 500 pictures. It happens after play has returned, so
        // the encoder takes no processor time from the round just measured.
        streams.push_back(writeReferenceStream(
            folder, played.picture, uint64_t{kFrameRate} * static_cast<uint64_t>(seconds)));
      }
    }
    // The references run after the client's window is gone, on the same display.
    for (std::size_t index = 0; index < rounds.size(); ++index) {
      // rounds and streams grew together, so one index names the same case in both. Each reference
      // is waited for before the next starts, which keeps them from competing for the processor.
      if (withMpv)
        rounds[index].mpv = bench::waitForReference(bench::startMpvFullScreen(streams[index]));
      rounds[index].flat = bench::waitForReference(
          bench::startFfmpegScale(streams[index], kMonitor.cx, kMonitor.cy, "bgr0"));
    }
    for (const Round& round : rounds)
      printRound(round);
    printSummary(rounds, withMpv);
    // Reached only when everything succeeded; after an exception the folder stays, with the
    // configurations and streams written so far.
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "full_screen_bench: %s\n", error.what());
    return 1;
  }
}
