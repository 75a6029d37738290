// Plays recorder-sim's sixteen cameras live in the camera list page's 4 x 4 grid, as the client's
// main screen shows them on the window system's headless screen, and then the same cameras in
// `pocketeye-cli wall` (4 x 4, headless); prints the CPU time of each over the same time once
// every channel plays, their ratio, and for the grid the pictures decoded, presented and lost
// (replaced by a newer one before a paint) and the hand-over-to-presentation latency, as the
// engine benchmark measures them.
//
// live_grid_bench [--seconds N (30)] [--screen WxH (480x640)]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/guid.h"
#include "controls/builtin_controls.h"
#include "engine_channels.h"
#include "ffmpeg_reference.h"
#include "media/channel_engine.h"
#include "media/decoder_log.h"
#include "pages/camera_list_page.h"
#include "protocol/password_key.h"
#include "protocol/session_controller.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "store/settings.h"
#include "timed_presenter.h"
#include "windowing/headless_back_end.h"
#include "windowing/screen_option.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace {

using namespace pocketeye;
using bench::TimedPresenter;
using Clock = std::chrono::steady_clock;

// tools/recorder-sim/sixteen_cameras.json
constexpr const char* kPasswordKey = "WallDemoKey1";
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "demo1234";
constexpr int32_t kChannels = 16;
constexpr auto kSettleTime = std::chrono::seconds(2);
constexpr auto kOpenPatience = std::chrono::seconds(60);
constexpr double kCpuGoal = 1.10;

struct Options {
  int seconds = 30;
  Size screen = CWindowSystem::kDefaultScreen;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--seconds") {
      options.seconds = std::atoi(argv[i + 1]);
      if (options.seconds < 1) throw std::invalid_argument("--seconds takes a number of seconds");
    } else if (name == "--screen") {
      const std::optional<Size> screen = parseScreenOption(argv[i + 1]);
      if (!screen) throw std::invalid_argument("--screen takes WxH");
      options.screen = *screen;
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  if (argc % 2 == 0) throw std::invalid_argument("every option takes a value");
  return options;
}

struct GridMeasurement {
  TimedPresenter::Figures figures;
  double seconds = 0;
  double cpu = 0;
  Size listWindow;
};

// The camera list page over a logged-in session, its live grid on, prepared and shown as the
// main dialog shows it; the user-interface thread runs the window system's loop meanwhile.
GridMeasurement measureGrid(const Options& options, uint16_t port) {
  CWindowSystem windows(std::make_unique<CHeadlessBackEnd>(), options.screen);
  installBuiltinControls(windows);
  CShell shell(windows);
  TimedPresenter presenter(windows);
  CChannelEngine engine(presenter, CStatusPictures::defaultFolders(Settings::fromText("")));
  engine.setPictureObserver(
      [&presenter](int32_t channel, CChannelEngine::PictureSource source, uint32_t dueMs) {
        if (source == CChannelEngine::PictureSource::kStream) presenter.onPicture(channel, dueMs);
      });
  CSessionController session(newGuidText());
  engine.setClientGuid(session.clientGuid());
  session.prepare("127.0.0.1", port, kUser, kPassword, PasswordKey::fromText(kPasswordKey));
  if (const Outcome<void> login = session.connect(); !login) {
    throw std::runtime_error("the login failed: " + login.failure().describe());
  }
  if (session.cameraCount() < kChannels) throw std::runtime_error("fewer than 16 cameras");
  for (std::size_t index = 0; index < session.cameraCount(); ++index) {
    CCamera& camera = *session.camera(index);
    static_cast<void>(camera.fetchSnapshot());
    engine.showSnapshot(camera.snapshot(), static_cast<int32_t>(index));
  }
  engine.videoWall().setChannelCount(static_cast<int>(session.cameraCount()));
  engine.startEngine();

  const Size screen = options.screen;
  const int taskBar = CFullScreenDlg::taskBarOffset(screen);
  CWnd mainDialog;
  CWnd tabBar;
  if (!mainDialog.create("Frame", "", WS_VISIBLE, {0, taskBar, screen.cx, screen.cy}, nullptr, 0) ||
      !tabBar.create("Frame", "", WS_CHILD | WS_VISIBLE, {0, 0, screen.cx, screen.cy - taskBar},
                     &mainDialog, 1069)) {
    throw std::runtime_error("no main window");
  }
  CCameraListPage page(session, engine, true);
  page.setFullScreenFlags(12);
  page.setBackgroundMode(CBackgroundDlg::kStretchBackground);
  page.setOrientationBackground(481, CSizeAwareDlg::kPortrait);
  page.setOrientationBackground(481, CSizeAwareDlg::kLandscape);
  page.setKeyNavigation(true);
  if (!page.createModeless(tabBar)) throw std::runtime_error("no camera list page");
  page.moveWindow({0, 0, screen.cx, (screen.cy - taskBar) * 7 / 8});
  page.showWindow(SW_SHOW);
  page.listWindow().setFocus();
  page.activateList();

  GridMeasurement measured;
  measured.listWindow = {page.listWindow().clientRect().width(),
                         page.listWindow().clientRect().height()};
  std::exception_ptr failure;
  std::thread measuring([&] {
    try {
      const auto deadline = Clock::now() + kOpenPatience;
      while (!bench::allChannelsLive(engine, kChannels)) {
        if (Clock::now() > deadline)
          throw std::runtime_error("the grid's channels did not go live");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      std::this_thread::sleep_for(kSettleTime);
      presenter.startCounting();
      const double cpuBefore = bench::ownCpuSeconds();
      const Clock::time_point start = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
      measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      measured.cpu = bench::ownCpuSeconds() - cpuBefore;
      measured.figures = presenter.stopCounting();
    } catch (...) {
      failure = std::current_exception();
    }
    windows.postQuit(0);
  });
  windows.run();
  measuring.join();
  engine.stopEngine();
  if (failure) std::rethrow_exception(failure);
  return measured;
}

struct WallMeasurement {
  double seconds = 0;
  double cpu = 0;
  uint64_t pictures = 0;
};

// pocketeye-cli wall on the same cameras, its CPU taken over the same time once it has set up
// all sixteen streams and settled; then Ctrl+C ends it and it reports what it played.
WallMeasurement measureWall(const Options& options, uint16_t port,
                            const std::filesystem::path& simLog,
                            const std::filesystem::path& folder) {
  const std::size_t playsBefore = bench::countPlayRequests(simLog);
  const std::filesystem::path report = folder / "wall.json";
  // The child would write what this process has not written yet once more.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    setenv("POCKETEYE_PASSWORD", kPassword, 1);
    setenv("POCKETEYE_PASSWORD_KEY", kPasswordKey, 1);
    if (!freopen(report.c_str(), "w", stdout)) _exit(126);
    const std::string portText = std::to_string(port);
    execl(POCKETEYE_CLI_PATH, POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--port", portText.c_str(),
          "--user", kUser, "wall", "--grid", "3", "--seconds", "3600", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = Clock::now() + kOpenPatience;
  while (bench::countPlayRequests(simLog) < playsBefore + kChannels) {
    if (Clock::now() > deadline || waitpid(child, nullptr, WNOHANG) == child)
      throw std::runtime_error("pocketeye-cli wall did not play all sixteen cameras");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(kSettleTime);
  WallMeasurement measured;
  const double cpuBefore = bench::processCpuSeconds(child);
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(options.seconds));
  measured.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  measured.cpu = bench::processCpuSeconds(child) - cpuBefore;
  kill(child, SIGINT);
  waitpid(child, nullptr, 0);
  std::ifstream output(report);
  const nlohmann::json played = nlohmann::json::parse(output, nullptr, false);
  if (played.is_object()) {
    for (const nlohmann::json& channel : played["channels"])
      measured.pictures += channel["pictures"].get<uint64_t>();
  }
  return measured;
}

void reportGrid(const GridMeasurement& grid) {
  const TimedPresenter::Figures& figures = grid.figures;
  std::printf(
      "live grid: recorder-sim's %d cameras in the camera list's 4 x 4 grid (%dx%d) for %.0f s\n",
      kChannels, grid.listWindow.cx, grid.listWindow.cy, grid.seconds);
  const uint64_t replaced = bench::printChannelPictures(figures);
  std::printf("  pictures replaced by the next one before a paint (lost): %llu (goal: none)\n",
              static_cast<unsigned long long>(replaced));
  std::printf(
      "  hand-over to presentation: median %.2f ms, 99th percentile %.2f ms (goal: one tick, %u "
      "ms)\n",
      bench::percentile(figures.latenciesMs, 0.5), bench::percentile(figures.latenciesMs, 0.99),
      CChannelEngine::kTickPeriodMs);
  std::printf("  CPU: %.1f %% of one core\n", 100 * grid.cpu / grid.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto folder = bench::makeRunFolder("grid-bench");
    const bench::SimProcess sim(SIXTEEN_CAMERAS_PATH, folder / "requests.jsonl");

    const GridMeasurement grid = measureGrid(options, sim.port());
    reportGrid(grid);
    const WallMeasurement wall =
        measureWall(options, sim.port(), folder / "requests.jsonl", folder);
    std::printf(
        "reference: pocketeye-cli wall, 4 x 4 (640x480), the same cameras for %.0f s: %.1f %% of "
        "one core (%llu pictures in its run)\n",
        wall.seconds, 100 * wall.cpu / wall.seconds,
        static_cast<unsigned long long>(wall.pictures));
    const double ratio = (grid.cpu / grid.seconds) / (wall.cpu / wall.seconds);
    std::printf("  live grid CPU / wall CPU: %.2f (goal: at most %.2f)\n", ratio, kCpuGoal);
    std::filesystem::remove_all(folder);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "live_grid_bench: %s\n", error.what());
    return 1;
  }
}
