// Soaks the reopening of lost channels: sixteen cameras of recorder-sim play in the channel
// engine's 4 x 4 wall on the window system's headless screen and are opened again as the main
// screen opens them (CChannelSupervisor), while the recorder drops every media connection every
// --drop-every seconds and refuses every set-up for --outage seconds after each drop, so that
// the first reopenings fail. At each drop it checks that every channel played again since the
// one before, and it compares the resident memory of the last cycles with that of the cycles
// after the first five minutes, the reference of the same run.
//
// reconnect_soak [--minutes M (60)] [--drop-every S (20)] [--outage S (3)] [--reopen-seconds S (2)]
//
// Not a test: run it by hand (an hour by default). Exit 0 when every channel came back after
// every drop and the resident memory grew by less than 2 %.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/guid.h"
#include "engine_channels.h"
#include "media/channel_engine.h"
#include "media/channel_supervisor.h"
#include "protocol/password_key.h"
#include "protocol/session_controller.h"
#include "sim_process.h"
#include "store/settings.h"
#include "windowing/headless_back_end.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace {

using namespace pocketeye;
using Clock = std::chrono::steady_clock;

constexpr const char* kPasswordKey = "SoakDemoKey1";
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "demo1234";
constexpr int32_t kChannels = 16;
constexpr int kGrid4x4 = 3;
constexpr Size kScreen{640, 480};
constexpr uintptr_t kDropTimer = 1;
constexpr uintptr_t kRestoreTimer = 2;
// Pools, caches and the allocator's arenas fill in the first minutes; growth is counted from
// their end (from the third cycle in a run too short for them).
constexpr std::chrono::minutes kWarmUp{5};
constexpr int kShortWarmUpCycles = 3;
// The resident memory moves by a few per cent from cycle to cycle as threads and their arenas
// come and go: the mean of this many cycles stands for each end of the run.
constexpr std::size_t kAveragedCycles = 10;
constexpr double kGrowthGoal = 0.02;

struct Options {
  int minutes = 60;
  int dropEverySeconds = 20;
  int outageSeconds = 3;
  int reopenSeconds = 2;
};

int positiveValue(const char* text, const std::string& name) {
  const int value = std::atoi(text);
  if (value < 1) throw std::invalid_argument(name + " takes a number from 1");
  return value;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  if (argc % 2 == 0) throw std::invalid_argument("every option takes a value");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--minutes") {
      options.minutes = positiveValue(argv[i + 1], name);
    } else if (name == "--drop-every") {
      options.dropEverySeconds = positiveValue(argv[i + 1], name);
    } else if (name == "--outage") {
      options.outageSeconds = positiveValue(argv[i + 1], name);
    } else if (name == "--reopen-seconds") {
      options.reopenSeconds = positiveValue(argv[i + 1], name);
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  if (options.outageSeconds >= options.dropEverySeconds)
    throw std::invalid_argument("--outage must be shorter than --drop-every");
  return options;
}

// Sixteen small, slow H.264 cameras, light on the recorder's encoders for an hour.
std::filesystem::path writeRecorderConfig(const std::filesystem::path& folder) {
  nlohmann::json cameras = nlohmann::json::array();
  for (int index = 0; index < kChannels; ++index) {
    cameras.push_back({{"id", 300 + index},
                       {"channel", index},
                       {"type", 3},
                       {"name", "Soak " + std::to_string(index + 1)},
                       {"profiles", {{{"name", "H.264"}, {"videoFormat", "H.264"}}}},
                       {"stream",
                        {{"codec", "H264"},
                         {"size", "176x144"},
                         {"frameRate", 10},
                         {"x264Preset", "ultrafast"}}}});
  }
  const nlohmann::json config = {{"passwordKey", kPasswordKey},
                                 {"users", {{{"name", kUser}, {"password", kPassword}}}},
                                 {"hasTextSession", 0},
                                 {"cameras", cameras}};
  const auto file = folder / "recorder.json";
  std::ofstream(file) << config.dump(2);
  return file;
}

std::size_t residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6));
  }
  return 0;
}

std::size_t meanOf(const std::vector<std::size_t>& values, std::size_t from, std::size_t count) {
  if (from >= values.size()) return 0;
  const std::size_t end = std::min(values.size(), from + count);
  std::size_t sum = 0;
  for (std::size_t index = from; index < end; ++index)
    sum += values[index];
  return sum / (end - from);
}

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// What the run found.
struct Figures {
  int drops = 0;
  int cyclesAllBack = 0;
  std::vector<std::string> missed;       // "cycle N: channels ..."
  int64_t slowestBackMs = 0;             // from a drop to the last channel's first picture after it
  std::vector<std::size_t> residentKiB;  // at the end of each cycle
  std::size_t baselineKiB = 0;           // the mean over the cycles after the warm-up
  std::size_t endKiB = 0;                // the mean over the last cycles
  std::size_t peakKiB = 0;
};

// The main screen's part: it hears of lost channels, has the supervisor open them again, and
// drops the recorder's media connections on its own timers.
class CSoakWindow : public CWnd {
 public:
  CSoakWindow(CWindowSystem& windows, CChannelEngine& engine, const bench::SimProcess& sim,
              const CSessionController& session, const Options& options)
      : windows_(windows),
        engine_(engine),
        sim_(sim),
        session_(session),
        options_(options),
        supervisor_(
            *this, [this](int32_t channel) { return reopen(channel); },
            static_cast<uint32_t>(options.reopenSeconds * 1000)) {
    for (std::size_t index = 0; index < kChannels; ++index)
      urls_[index] = session.camera(index)->streamUrl();
  }

  // Every channel opens through the supervisor, as a lost one does.
  void begin() {
    for (int32_t channel = 0; channel < kChannels; ++channel)
      supervisor_.channelLost(channel);
    setTimer(kDropTimer, static_cast<uint32_t>(options_.dropEverySeconds * 1000));
    cyclesInRun_ = options_.minutes * 60 / options_.dropEverySeconds;
    warmUpCycles_ =
        static_cast<int>(std::chrono::seconds(kWarmUp).count()) / options_.dropEverySeconds;
    if (warmUpCycles_ >= cyclesInRun_) warmUpCycles_ = kShortWarmUpCycles;
    startCycle(nowMs(), nowMs());
  }

  // On the engine's display lock: the first picture of the channel since the recorder took
  // set-ups again.
  void pictureArrived(int32_t channel) {
    if (channel < 0 || channel >= kChannels) return;
    const int64_t now = nowMs();
    if (now < backFromMs_) return;
    int64_t none = 0;
    firstPictureMs_[static_cast<std::size_t>(channel)].compare_exchange_strong(none, now);
  }

  const Figures& figures() const { return figures_; }
  int warmUpCycles() const { return warmUpCycles_; }

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == WM_CHANNEL_LOST) supervisor_.channelLost(static_cast<int32_t>(wParam));
    return CWnd::windowProc(message, wParam, lParam);
  }

  void onTimer(uintptr_t id) override {
    if (supervisor_.onTimer(id)) return;
    if (id == kDropTimer) drop();
    if (id == kRestoreTimer) {
      killTimer(kRestoreTimer);
      sim_.control("Media-Outage: off");
    }
  }

 private:
  bool reopen(int32_t channel) {
    if (channel < 0 || channel >= kChannels) return true;
    return engine_.queueOpenChannel(session_.sessionNumber(), channel,
                                    urls_[static_cast<std::size_t>(channel)], session_.port(),
                                    false, true);
  }

  // Pictures that were on their way when the connections dropped do not count: a channel is
  // back with one that came after the outage.
  void drop() {
    checkCycle();
    if (cycles_ >= cyclesInRun_) {
      windows_.postQuit(0);
      return;
    }
    ++figures_.drops;
    sim_.control("Media-Outage: on");
    setTimer(kRestoreTimer, static_cast<uint32_t>(options_.outageSeconds * 1000));
    startCycle(nowMs(), nowMs() + options_.outageSeconds * 1000);
  }

  void startCycle(int64_t startMs, int64_t backFromMs) {
    cycleStartMs_ = startMs;
    backFromMs_ = backFromMs;
    for (auto& first : firstPictureMs_)
      first = 0;
  }

  // Whether every channel showed a picture of its stream in the cycle, and the memory.
  void checkCycle() {
    const std::size_t resident = residentKiB();
    figures_.peakKiB = std::max(figures_.peakKiB, resident);
    ++cycles_;
    figures_.residentKiB.push_back(resident);
    std::string missing;
    int64_t lastBack = cycleStartMs_;
    for (int32_t channel = 0; channel < kChannels; ++channel) {
      const int64_t first = firstPictureMs_[static_cast<std::size_t>(channel)];
      if (first == 0) {
        missing += " " + std::to_string(channel);
      } else {
        lastBack = std::max(lastBack, first);
      }
    }
    const int64_t backMs = lastBack - cycleStartMs_;
    if (missing.empty()) {
      ++figures_.cyclesAllBack;
      // The first cycle is the first opening, not a return.
      if (cycles_ > 1) figures_.slowestBackMs = std::max(figures_.slowestBackMs, backMs);
    } else {
      figures_.missed.push_back("cycle " + std::to_string(cycles_) + ": channels" + missing);
    }
    std::printf("cycle %d: %s, resident %zu KiB\n", cycles_,
                missing.empty() ? ("all back in " + std::to_string(backMs) + " ms").c_str()
                                : ("no picture from" + missing).c_str(),
                resident);
    std::fflush(stdout);
  }

  CWindowSystem& windows_;
  CChannelEngine& engine_;
  const bench::SimProcess& sim_;
  const CSessionController& session_;
  const Options options_;
  CChannelSupervisor supervisor_;
  std::array<std::string, kChannels> urls_;
  // Written on the user-interface thread, read by the engine's hand-over.
  std::array<std::atomic<int64_t>, kChannels> firstPictureMs_{};
  std::atomic<int64_t> backFromMs_{0};
  int64_t cycleStartMs_ = 0;
  int cycles_ = 0;
  int cyclesInRun_ = 0;
  int warmUpCycles_ = kShortWarmUpCycles;
  Figures figures_;
};

// The baseline from the cycle that ends the warm-up (1-based), the end from the last cycles.
void averageEnds(Figures& figures, std::size_t warmUpCycle) {
  const std::vector<std::size_t>& resident = figures.residentKiB;
  figures.baselineKiB = meanOf(resident, warmUpCycle - 1, kAveragedCycles);
  const std::size_t last =
      resident.size() > kAveragedCycles ? resident.size() - kAveragedCycles : 0;
  figures.endKiB = meanOf(resident, std::max(last, warmUpCycle - 1), kAveragedCycles);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto folder = bench::makeRunFolder("reconnect-soak");
    const bench::SimProcess sim(writeRecorderConfig(folder));

    CWindowSystem windows(std::make_unique<CHeadlessBackEnd>(), kScreen);
    CChannelEngine engine(windows, CStatusPictures::defaultFolders(Settings::fromText("")));
    CSessionController session(newGuidText());
    engine.setClientGuid(session.clientGuid());
    session.prepare("127.0.0.1", sim.port(), kUser, kPassword, PasswordKey::fromText(kPasswordKey));
    if (const Outcome<void> login = session.connect(); !login) {
      throw std::runtime_error("the login failed: " + login.failure().describe());
    }
    if (session.cameraCount() < kChannels) throw std::runtime_error("fewer than 16 cameras");

    CSoakWindow window(windows, engine, sim, session, options);
    if (!window.create("Frame", "", WS_VISIBLE, {0, 0, kScreen.cx, kScreen.cy}, nullptr, 0))
      throw std::runtime_error("no window");
    engine.setPictureObserver(
        [&window](int32_t channel, CChannelEngine::PictureSource source, uint32_t) {
          if (source == CChannelEngine::PictureSource::kStream) window.pictureArrived(channel);
        });
    engine.setNotifyWindow(window.handle());
    engine.attachVideoWindow(window.handle(), false);
    engine.setGridMode(kGrid4x4);
    engine.startEngine();
    std::printf(
        "reconnect soak: %d cameras for %d min, media dropped every %d s and set-ups refused for "
        "%d s after, lost channels opened again every %d s\n",
        kChannels, options.minutes, options.dropEverySeconds, options.outageSeconds,
        options.reopenSeconds);
    window.begin();
    windows.run();
    engine.stopEngine();

    Figures figures = window.figures();
    averageEnds(figures, static_cast<std::size_t>(window.warmUpCycles()));
    const double growth =
        figures.baselineKiB == 0
            ? 0.0
            : (static_cast<double>(figures.endKiB) - static_cast<double>(figures.baselineKiB)) /
                  static_cast<double>(figures.baselineKiB);
    std::printf("drops: %d; cycles in which every channel played again: %d of %d\n", figures.drops,
                figures.cyclesAllBack, figures.drops + 1);
    for (const std::string& missed : figures.missed)
      std::printf("  missed: %s\n", missed.c_str());
    std::printf("slowest return of the last channel after a drop: %.1f s\n",
                static_cast<double>(figures.slowestBackMs) / 1000.0);
    std::printf(
        "resident: %zu KiB over the %zu cycles from cycle %d, %zu KiB over the last ones, peak %zu "
        "KiB; growth %.2f %% (goal: below %.0f %%)\n",
        figures.baselineKiB, kAveragedCycles, window.warmUpCycles(), figures.endKiB,
        figures.peakKiB, 100 * growth, 100 * kGrowthGoal);
    std::filesystem::remove_all(folder);
    const bool enoughCycles = figures.drops + 1 > window.warmUpCycles();
    return figures.missed.empty() && enoughCycles && growth < kGrowthGoal ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "reconnect_soak: %s\n", error.what());
    return 1;
  }
}
