#include "cli/wall_command.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/command_line.h"
#include "base/translation.h"
#include "cli/cli_session.h"
#include "cli/output_file.h"
#include "cli/signal_stop.h"
#include "media/channel_engine.h"
#include "media/channel_supervisor.h"
#include "windowing/program_messages.h"
#include "windowing/screen_back_ends.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye {

namespace {

constexpr int64_t kDefaultSeconds = 30;
constexpr std::size_t kMaxChannels = 16;
constexpr int64_t kDefaultGrid = 3;  // 4 x 4
constexpr int64_t kLastGrid = 3;
constexpr Size kScreen{640, 480};
constexpr int64_t kDefaultReopenSeconds = CChannelSupervisor::kReopenPeriodMs / 1000;
constexpr uintptr_t kEndTimer = 1;
constexpr uintptr_t kStopCheckTimer = 2;
constexpr uint32_t kStopCheckMs = 200;

// What one channel of the wall did.
constexpr int32_t kNotOpened = -1;

struct ChannelFigures {
  std::atomic<int32_t> openResult{kNotOpened};  // until its first open has come back
  std::atomic<int32_t> lastOpenResult{kNotOpened};
  std::atomic<bool> everOpened{false};
  std::atomic<uint64_t> streamPictures{0};
  std::atomic<uint64_t> breaks{0};
  std::atomic<bool> brokenSinceOpen{false};
  std::atomic<uint64_t> reopenings{0};
};

// The channels' streams and where they come from.
struct WallChannels {
  std::vector<std::string> urls;
  uint32_t userSessionNumber = 0;
  uint16_t port = 0;
  std::array<ChannelFigures, kMaxChannels> figures;
};

// Opens channels one after the other on a thread of its own, each waiting for the connect
// worker, whose queue would refuse more than eight at once; the wall paints meanwhile.
class CChannelOpener {
 public:
  CChannelOpener(CChannelEngine& engine, WallChannels& channels)
      : engine_(engine), channels_(channels), thread_([this] { run(); }) {}
  ~CChannelOpener() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  CChannelOpener(const CChannelOpener&) = delete;
  CChannelOpener& operator=(const CChannelOpener&) = delete;

  // A channel already waiting for its open is not queued twice.
  void open(std::size_t channel) {
    {
      std::lock_guard lock(mutex_);
      if (std::ranges::find(due_, channel) != due_.end()) return;
      due_.push_back(channel);
    }
    changed_.notify_all();
  }

 private:
  void run() {
    while (const std::optional<std::size_t> channel = next()) {
      const int32_t result =
          engine_.requestOpenChannel(channels_.userSessionNumber, static_cast<int32_t>(*channel),
                                     channels_.urls[*channel], channels_.port, false, false, true);
      ChannelFigures& figures = channels_.figures[*channel];
      figures.brokenSinceOpen = false;
      figures.lastOpenResult = result;
      if (result == 0) figures.everOpened = true;
      int32_t first = kNotOpened;
      if (!figures.openResult.compare_exchange_strong(first, result)) ++figures.reopenings;
    }
  }

  // The next channel to open; nothing once the wall ends.
  std::optional<std::size_t> next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ending_ || !due_.empty(); });
    if (ending_) return std::nullopt;
    const std::size_t channel = due_.front();
    due_.pop_front();
    return channel;
  }

  CChannelEngine& engine_;
  WallChannels& channels_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::size_t> due_;  // guarded by mutex_
  bool ending_ = false;          // guarded by mutex_
  std::thread thread_;           // started last: it uses the fields above
};

// The window the wall is shown in. It hears of lost channels from the engine and has the
// client's own supervisor open them again, and it ends the loop when the time is up or Ctrl+C
// came.
class CWallWindow : public CWnd {
 public:
  CWallWindow(CWindowSystem& windowSystem, CChannelOpener& opener, WallChannels& channels,
              SignalStop& stop, uint32_t reopenPeriodMs)
      : windowSystem_(windowSystem),
        channels_(channels),
        stop_(stop),
        supervisor_(
            *this,
            [&opener](int32_t channel) {
              opener.open(static_cast<std::size_t>(channel));
              return true;
            },
            reopenPeriodMs) {}

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == WM_CHANNEL_LOST) onChannelLost(static_cast<std::size_t>(wParam));
    return CWnd::windowProc(message, wParam, lParam);
  }

  void onTimer(uintptr_t id) override {
    if (supervisor_.onTimer(id)) return;
    if (id == kEndTimer || (id == kStopCheckTimer && stop_.requested())) windowSystem_.postQuit(0);
  }

 private:
  void onChannelLost(std::size_t channel) {
    if (channel >= channels_.urls.size()) return;
    // Every tick repeats the notice of a broken channel: one break per open. A channel whose
    // open failed is told lost as well, to be opened again, but nothing of it broke.
    ChannelFigures& figures = channels_.figures[channel];
    if (figures.lastOpenResult == 0 && !figures.brokenSinceOpen.exchange(true)) ++figures.breaks;
    supervisor_.channelLost(static_cast<int32_t>(channel));
  }

  CWindowSystem& windowSystem_;
  WallChannels& channels_;
  SignalStop& stop_;
  CChannelSupervisor supervisor_;
};

// A timer period; the longest a timer takes for longer times.
uint32_t millisecondsOf(int64_t seconds) {
  constexpr int64_t kLongestMs = std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(std::min(seconds * 1000, kLongestMs));
}

nlohmann::json report(int64_t grid, int64_t seconds, const std::optional<std::string>& screenshot,
                      CChannelEngine& engine, const WallChannels& channels) {
  nlohmann::json perChannel = nlohmann::json::array();
  for (std::size_t channel = 0; channel < channels.urls.size(); ++channel) {
    const ChannelFigures& figures = channels.figures[channel];
    perChannel.push_back({{"channel", channel},
                          {"openResult", figures.openResult.load()},
                          {"status", engine.channelStatus(static_cast<int32_t>(channel))},
                          {"pictures", figures.streamPictures.load()},
                          {"breaks", figures.breaks.load()},
                          {"reopened", figures.reopenings.load()}});
  }
  return {{"grid", grid},
          {"seconds", seconds},
          {"channels", perChannel},
          {"screenshot", screenshot ? nlohmann::json(*screenshot) : nlohmann::json(nullptr)}};
}

}  // namespace

CWallCommand::CWallCommand()
    : seconds_(kDefaultSeconds), reopenSeconds_(kDefaultReopenSeconds), grid_(kDefaultGrid) {}

CLI::App* CWallCommand::addTo(CLI::App& program) {
  CLI::App* command =
      program.add_subcommand("wall", tr("plays up to 16 cameras at once in a video wall"));
  addSeconds(*command, seconds_, kDefaultSeconds);
  command->add_option("--grid", grid_, tr("0 one cell, 1 2x2, 2 3x3, 3 4x4 (the default)"))
      ->type_name("MODE")
      ->check(CCommandLine::wholeNumber(kLastGrid));
  addProfile(*command, profile_);
  command
      ->add_option("--reopen-seconds", reopenSeconds_,
                   trf("a lost channel opens again after R s ({0})", kDefaultReopenSeconds))
      ->type_name("R")
      ->check(CCommandLine::wholeNumber(kMaxCount, 1));
  command->add_flag("--window", window_, tr("shows the wall in a window, 640 x 480"));
  command->add_option("--screenshot", screenshot_, tr("writes the wall as it was at the end"))
      ->type_name("FILE.png");
  return command;
}

int CWallCommand::run(const CliContext& context) {
  if (screenshot_ && !checkOutputFile(*screenshot_, context.err)) return kExitRequestFailed;
  SignalStop stop;
  // The window first: without a display there is no point in logging in.
  ScreenStart screen =
      CScreenBackEnds::open(window_ ? "sdl" : "headless", {kScreen, "pocketeye-cli wall"});
  if (!screen.backEnd) {
    context.err << "pocketeye-cli: " << trf("no window: {0}", screen.failure.text) << "\n";
    return kExitUsage;
  }
  CliSession session(context, &stop);
  if (const auto failure = session.connect()) return *failure;
  CSessionController& controller = session.controller();

  WallChannels channels;
  channels.userSessionNumber = controller.sessionNumber();
  channels.port = controller.port();
  for (std::size_t index = 0; index < std::min(controller.cameraCount(), kMaxChannels); ++index) {
    CCamera* camera = session.cameraWithProfile(index, profile_);
    if (camera == nullptr) return kExitRequestFailed;
    channels.urls.push_back(camera->streamUrl());
  }
  if (channels.urls.empty()) {
    context.err << "pocketeye-cli: " << tr("the recorder has no cameras") << "\n";
    return kExitRequestFailed;
  }

  CWindowSystem windowSystem(std::move(screen.backEnd), kScreen);
  CChannelEngine engine(windowSystem, CStatusPictures::defaultFolders(context.settings));
  engine.setClientGuid(controller.clientGuid());
  engine.setPictureObserver(
      [&channels](int32_t channel, CChannelEngine::PictureSource source, uint32_t) {
        if (source == CChannelEngine::PictureSource::kStream)
          ++channels.figures[static_cast<std::size_t>(channel)].streamPictures;
      });
  std::optional<CChannelOpener> opener;
  opener.emplace(engine, channels);
  CWallWindow window(windowSystem, *opener, channels, stop, millisecondsOf(reopenSeconds_));
  if (!window.create("Frame", "", WS_VISIBLE, {0, 0, kScreen.cx, kScreen.cy}, nullptr, 0)) {
    context.err << "pocketeye-cli: " << tr("no window for the wall") << "\n";
    return kExitRequestFailed;
  }
  engine.setNotifyWindow(window.handle());
  engine.attachVideoWindow(window.handle(), false);
  engine.setGridMode(static_cast<int>(grid_));
  engine.startEngine();
  window.setTimer(kEndTimer, millisecondsOf(seconds_));
  window.setTimer(kStopCheckTimer, kStopCheckMs);
  for (std::size_t channel = 0; channel < channels.urls.size(); ++channel)
    opener->open(channel);
  windowSystem.run();
  // Ends after the open in progress, if any.
  opener.reset();
  std::optional<std::string> written;
  if (screenshot_) {
    if (const auto why = writeWith([&] { return windowSystem.screenshot(*screenshot_); })) {
      context.err << "pocketeye-cli: " << trf("cannot write {0}: {1}", *screenshot_, *why) << "\n";
    } else {
      written = screenshot_;
    }
  }
  const bool screenshotFailed = screenshot_ && !written;
  context.out << report(grid_, seconds_, written, engine, channels) << "\n";
  engine.stopEngine();

  // A channel whose open was never asked for (the time ran out first) did not fail, nor did one
  // that a reopening opened after its first open failed.
  const bool failed = std::ranges::any_of(channels.figures, [](const ChannelFigures& figures) {
    return figures.openResult != kNotOpened && !figures.everOpened;
  });
  if (failed) return kExitStreamNotOpened;
  return screenshotFailed ? kExitRequestFailed : kExitOk;
}

}  // namespace pocketeye
