// The client's peak resident memory with cameras whose pictures claim the largest size the
// client takes (tools/recorder-sim/huge_pictures.json: sixteen cameras, H.264 and Motion JPEG,
// every header claiming 8192 x 8192), against the same cameras claiming their own size
// (176 x 144), in the same run: one camera in `pocketeye-cli watch`, the live view page, all
// sixteen in `pocketeye-cli wall` and in the camera list's live grid (4 x 4). Each runs in a
// process of its own, whose peak the kernel keeps.
//
// picture_memory_bench [--seconds N (20)]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/guid.h"
#include "engine_channels.h"
#include "media/channel_engine.h"
#include "pages/camera_list_page.h"
#include "pages/live_view_page.h"
#include "protocol/password_key.h"
#include "protocol/session_controller.h"
#include "shell/shell.h"
#include "sim_process.h"
#include "store/settings.h"
#include "textsession/text_session.h"
#include "ui/full_screen_dlg.h"
#include "windowing/headless_back_end.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace {

using namespace pocketeye;

// tools/recorder-sim/huge_pictures.json
constexpr const char* kPasswordKey = "HugeDemoKey1";
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "demo1234";
constexpr std::size_t kGoalKiB = std::size_t{2} << 20;  // 2 GiB
constexpr Size kScreen{480, 640};

int secondsOption(int argc, char** argv) {
  if (argc == 1) return 20;
  if (argc == 3 && std::string(argv[1]) == "--seconds" && std::atoi(argv[2]) > 0)
    return std::atoi(argv[2]);
  throw std::invalid_argument("usage: picture_memory_bench [--seconds N]");
}

// The same recorder with every camera claiming its own size.
std::filesystem::path writeHonestConfig(const std::filesystem::path& folder) {
  std::ifstream input(HUGE_PICTURES_PATH);
  nlohmann::json config = nlohmann::json::parse(input);
  for (nlohmann::json& camera : config["cameras"])
    camera["stream"].erase("claimedSize");
  const auto file = folder / "honest.json";
  std::ofstream(file) << config.dump();
  return file;
}

// The peak resident memory of a child that runs the function and ends.
std::size_t peakOfChild(const std::function<void()>& run) {
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("no child process");
  if (child == 0) {
    try {
      run();
      _exit(0);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "picture_memory_bench: %s\n", error.what());
      _exit(1);
    }
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("a measured run failed");
  }
  return static_cast<std::size_t>(usage.ru_maxrss);
}

// pocketeye-cli with the command's arguments; its output is dropped.
void runCli(uint16_t port, const std::vector<std::string>& command) {
  setenv("POCKETEYE_PASSWORD", kPassword, 1);
  setenv("POCKETEYE_PASSWORD_KEY", kPasswordKey, 1);
  if (!freopen("/dev/null", "w", stdout)) _exit(126);
  const std::string portText = std::to_string(port);
  std::vector<const char*> arguments{POCKETEYE_CLI_PATH, "--host", "127.0.0.1", "--port",
                                     portText.c_str(),   "--user", kUser};
  for (const std::string& part : command)
    arguments.push_back(part.c_str());
  arguments.push_back(nullptr);
  execv(POCKETEYE_CLI_PATH, const_cast<char* const*>(arguments.data()));
  _exit(127);
}

// A logged-in session, the engine on a headless screen with its shell, and a stand-in of the
// main dialog with its tab bar, each page prepared as the main dialog prepares its pages.
class PageRun {
 public:
  explicit PageRun(uint16_t port)
      : windows_(std::make_unique<CHeadlessBackEnd>(), kScreen),
        shell_(windows_),
        engine_(windows_, CStatusPictures::defaultFolders(Settings::fromText(""))),
        textSession_(windows_.fonts()),
        session_(newGuidText(), &textSession_) {
    engine_.setClientGuid(session_.clientGuid());
    session_.prepare("127.0.0.1", port, kUser, kPassword, PasswordKey::fromText(kPasswordKey));
    if (const Outcome<void> login = session_.connect(); !login) {
      throw std::runtime_error("the login failed: " + login.failure().describe());
    }
    for (std::size_t index = 0; index < session_.cameraCount(); ++index) {
      CCamera& camera = *session_.camera(index);
      static_cast<void>(camera.fetchSnapshot());
      engine_.showSnapshot(camera.snapshot(), static_cast<int32_t>(index));
    }
    engine_.videoWall().setChannelCount(static_cast<int>(session_.cameraCount()));
    engine_.startEngine();
    const int taskBar = CFullScreenDlg::taskBarOffset(kScreen);
    if (!main_.create("Frame", "", WS_VISIBLE, {0, taskBar, kScreen.cx, kScreen.cy}, nullptr, 0) ||
        !tabBar_.create("Frame", "", WS_CHILD | WS_VISIBLE,
                        {0, 0, kScreen.cx, kScreen.cy - taskBar}, &main_, 1069)) {
      throw std::runtime_error("no main window");
    }
  }
  ~PageRun() { engine_.stopEngine(); }

  void show(CTabPage& page) {
    page.setFullScreenFlags(12);
    page.setBackgroundMode(CBackgroundDlg::kStretchBackground);
    page.setOrientationBackground(481, CSizeAwareDlg::kPortrait);
    page.setOrientationBackground(481, CSizeAwareDlg::kLandscape);
    page.setKeyNavigation(true);
    if (!page.createModeless(tabBar_)) throw std::runtime_error("no page");
    const int taskBar = CFullScreenDlg::taskBarOffset(kScreen);
    page.moveWindow({0, 0, kScreen.cx, (kScreen.cy - taskBar) * 7 / 8});
    page.showWindow(SW_SHOW);
  }

  // The user-interface thread's loop for that long.
  void runFor(int seconds) {
    std::thread ending([this, seconds] {
      std::this_thread::sleep_for(std::chrono::seconds(seconds));
      windows_.postQuit(0);
    });
    windows_.run();
    ending.join();
  }

  CChannelEngine& engine() { return engine_; }
  CSessionController& session() { return session_; }
  const CTextSession& textSession() const { return textSession_; }

 private:
  CWindowSystem windows_;
  CShell shell_;
  CChannelEngine engine_;
  CTextSession textSession_;  // lent to the session, which goes first
  CSessionController session_;
  CWnd main_;
  CWnd tabBar_;
};

void playLiveView(uint16_t port, int seconds) {
  PageRun run(port);
  CLiveViewPage page(run.session(), run.engine(), run.textSession(),
                     std::filesystem::temp_directory_path(),
                     std::filesystem::temp_directory_path());
  run.show(page);
  page.startCamera(0, CLiveViewPage::kPageProfile, false);
  run.runFor(seconds);
  page.endSession();
}

void playLiveGrid(uint16_t port, int seconds) {
  PageRun run(port);
  CCameraListPage page(run.session(), run.engine(), true);
  run.show(page);
  page.listWindow().setFocus();
  page.activateList();
  run.runFor(seconds);
}

struct Case {
  const char* name;
  std::function<void(uint16_t port)> run;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    const int seconds = secondsOption(argc, argv);
    const std::string secondsText = std::to_string(seconds);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto folder = bench::makeRunFolder("picture-memory");
    setenv("POCKETEYE_DECODER_LOG", (folder / "decerr.log").c_str(), 1);
    const bench::SimProcess huge(HUGE_PICTURES_PATH);
    const bench::SimProcess honest(writeHonestConfig(folder));

    const std::vector<Case> cases{
        {"watch, camera 1",
         [&](uint16_t port) {
           runCli(port, {"watch", "0", "--seconds", secondsText});
         }},
        {"live view, camera 1", [&](uint16_t port) { playLiveView(port, seconds); }},
        {"wall, 16 cameras",
         [&](uint16_t port) {
           runCli(port, {"wall", "--seconds", secondsText});
         }},
        {"live grid, 16 cameras", [&](uint16_t port) { playLiveGrid(port, seconds); }},
    };
    std::printf(
        "peak resident memory over %d s of each, in MiB: claiming 8192 x 8192 | their own "
        "176 x 144 (goal: below 2048 with the largest claims)\n",
        seconds);
    bool met = true;
    for (const Case& measured : cases) {
      const std::size_t claiming = peakOfChild([&] { measured.run(huge.port()); });
      const std::size_t own = peakOfChild([&] { measured.run(honest.port()); });
      met = met && claiming < kGoalKiB;
      std::printf("  %-22s %7.0f | %7.0f\n", measured.name, static_cast<double>(claiming) / 1024,
                  static_cast<double>(own) / 1024);
      std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
    return met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "picture_memory_bench: %s\n", error.what());
    return 1;
  }
}
