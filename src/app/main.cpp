// pocketeye: the live-view client on the desktop.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/client_app.h"
#include "base/code_page.h"
#include "base/local_time.h"
#include "base/log.h"
#include "base/single_instance.h"
#include "controls/builtin_controls.h"
#include "media/decoder_log.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "windowing/screen_back_ends.h"
#include "windowing/screen_option.h"
#include "windowing/ui_trace.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr const char* kUsage = "usage: pocketeye [--config FILE] [--screen WxH] [-v | -vv]\n";
constexpr int kExitUsage = 2;
constexpr const char* kWindowTitle = "ZAVO Pocketeye";
constexpr const char* kTraceVariable = "POCKETEYE_UI_TRACE";
constexpr int kSmallScreenSide = 320;

struct Options {
  std::optional<std::filesystem::path> config;
  Size screen = CWindowSystem::kDefaultScreen;
  int verbosity = 0;
};

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--config" && hasValue) {
      options.config = argv[++i];
    } else if (argument == "--screen" && hasValue) {
      const std::optional<Size> screen = parseScreenOption(argv[++i]);
      if (!screen) return std::nullopt;
      options.screen = *screen;
    } else if (const std::optional<int> verbosity = verbosityOption(argument)) {
      options.verbosity += *verbosity;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::filesystem::path executablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : path;
}

std::filesystem::path screenshotFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && *state == '/') return std::filesystem::path(state) / "pocketeye/screens";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local/state/pocketeye/screens";
}

// F12: the whole screen as a PNG, named by the time it was taken.
void saveScreenshot(CWindowSystem& windows) {
  const LocalTime now = localTimeNow();
  char name[64];
  std::snprintf(name, sizeof(name), "pocketeye-%04u%02u%02u-%02u%02u%02u-%03u.png", now.year,
                now.month, now.day, now.hour, now.minute, now.second, now.milliseconds);
  const std::filesystem::path folder = screenshotFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::filesystem::path file = folder / name;
  if (windows.screenshot(file)) {
    CUiTrace::screenshot(file);
  } else {
    std::fprintf(stderr, "pocketeye: cannot write the screenshot %s\n", file.c_str());
  }
}

int runClient(const Options& options, const Settings& settings, CSingleInstance& instance) {
  const Size screen = options.screen;
  const bool small = screen.cx <= kSmallScreenSide && screen.cy <= kSmallScreenSide;
  ScreenStart start = CScreenBackEnds::open("sdl", {screen, kWindowTitle, small ? 2 : 1});
  if (!start.backEnd) {
    std::fprintf(stderr, "pocketeye: no window: %s\n", start.failure.text.c_str());
    return kExitUsage;
  }
  CWindowSystem windows(std::move(start.backEnd), screen);
  installBuiltinControls(windows);
  CShell shell(windows);
  windows.setKeyHook([&windows](const InputEvent& event) {
    if (event.key != VK_F12) return false;
    if (event.kind == InputEvent::Kind::kKeyDown) saveScreenshot(windows);
    return true;
  });
  instance.listen([&windows] { windows.raiseScreen(); });
  CClientApp app(windows, settings);
  return app.run();
}

}  // namespace
}  // namespace pocketeye

int main(int argc, char** argv) {
  using namespace pocketeye;
  const std::optional<Options> options = parseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  configureLog("pocketeye", options->verbosity);
  std::optional<Settings> settings;
  try {
    settings = Settings::load(options->config);
    // A live grid neither on nor off stops the start here, not after the login.
    settings->liveGrid();
  } catch (const SettingsError& error) {
    std::fprintf(stderr, "pocketeye: %s\n", error.what());
    return kExitUsage;
  }
  if (!setDeviceCodePage(settings->codePage())) {
    std::fprintf(stderr, "pocketeye: the code page \"%s\" is not known; %s\n",
                 settings->codePage().c_str(), settings->whereToSet(Settings::kCodePage).c_str());
    return kExitUsage;
  }
  if (const auto decoderLog = settings->value(Settings::kDecoderLog))
    setDecoderLogPath(*decoderLog);
  if (const char* trace = std::getenv(kTraceVariable); trace != nullptr && *trace != '\0') {
    if (!CUiTrace::open(trace))
      std::fprintf(stderr, "pocketeye: cannot write the trace %s\n", trace);
  }
  CSingleInstance instance(CSingleInstance::defaultRuntimeFolder(), executablePath(argv[0]));
  if (instance.claim() == CSingleInstance::Claim::kRaised) return 0;
  return runClient(*options, *settings, instance);
}
