// pocketeye: the live-view client on the desktop.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "app/client_app.h"
#include "base/code_page.h"
#include "base/command_line.h"
#include "base/local_time.h"
#include "base/log.h"
#include "base/single_instance.h"
#include "base/translation.h"
#include "controls/builtin_controls.h"
#include "media/decoder_log.h"
#include "shell/shell.h"
#include "store/settings.h"
#include "windowing/display_scale.h"
#include "windowing/screen_back_ends.h"
#include "windowing/screen_option.h"
#include "windowing/ui_trace.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr const char* kProgram = "pocketeye";
constexpr int kExitUsage = CCommandLine::kExitUsage;
constexpr const char* kWindowTitle = "ZAVO Pocketeye";
constexpr const char* kTraceVariable = "POCKETEYE_UI_TRACE";
constexpr const char* kDescription = untranslated(
    "pocketeye, the live-view client for ZAVO network video recorders, opens at its\n"
    "login screen.");
constexpr const char* kFooter =
    untranslated("The screens, the keys, the settings and the files: man pocketeye.");

struct Options {
  std::optional<std::filesystem::path> config;
  Size screen = CWindowSystem::kDefaultScreen;
  std::optional<int> uiScale;
  int verbosity = 0;
};

CLI::Validator screenSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (parseScreenOption(text)) return "";
        return trf("\"{0}\" is not WIDTHxHEIGHT with sides from {1} to {2}", text, kMinScreenSide,
                   kMaxScreenSide);
      },
      "", "screen size");
}

void declareOptions(CLI::App& program, Options& options, std::string& screen) {
  program.add_option("--config", options.config, tr("settings file instead of the default one"))
      ->type_name("FILE");
  program.add_option("--screen", screen, tr("the device's screen shown, 480x640 when not given"))
      ->type_name("WxH")
      ->check(screenSize());
  program
      .add_option("--scale", options.uiScale,
                  tr("the display's pixels for each of the screen's; the display's when not given"))
      ->type_name("N")
      ->check(CCommandLine::wholeNumber(Settings::kMaxUiScale, 1));
  program.add_flag("-v,--verbose", options.verbosity, tr("log to stderr what happens; -vv: more"));
}

std::filesystem::path executablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::absolute(argv0) : path;
}

// Screenshots are pictures the user took: ZAVO/screens in the pictures folder, beside the
// snapshots' ZAVO.
std::filesystem::path screenshotFolder() {
  return Settings::picturesFolder() / Settings::kSnapshotSubfolder / "screens";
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
    std::fprintf(stderr, "pocketeye: %s\n",
                 trf("cannot write the screenshot {0}", file.string()).c_str());
  }
}

// --scale, then the setting, then what the display says.
int uiScaleOf(const Options& options, const Settings& settings) {
  if (options.uiScale) return *options.uiScale;
  if (const std::optional<int> set = settings.uiScale()) return *set;
  return uiScaleFromHints(CScreenBackEnds::displayHints("sdl"));
}

// The keys that are the program's wherever the user is: F11 full screen, F12 a screenshot,
// Ctrl+Q quits (the session is logged out on the way, as when the window is closed). They reach
// no window.
bool programKey(CWindowSystem& windows, const InputEvent& event) {
  const bool down = event.kind == InputEvent::Kind::kKeyDown;
  switch (event.key) {
    case VK_F11:
      if (down) windows.setFullScreen(!windows.fullScreen());
      return true;
    case VK_F12:
      if (down) saveScreenshot(windows);
      return true;
    case 'Q':
      if (!windows.isKeyDown(VK_CONTROL)) return false;
      if (down) windows.postQuit(0);
      return true;
    default:
      return false;
  }
}

int runClient(const Options& options, const Settings& settings, CSingleInstance& instance) {
  const Size screen = options.screen;
  const int pixelScale = pixelScaleFor(screen, uiScaleOf(options, settings));
  ScreenStart start = CScreenBackEnds::open("sdl", {screen, kWindowTitle, pixelScale});
  if (!start.backEnd) {
    std::fprintf(stderr, "pocketeye: %s\n", trf("no window: {0}", start.failure.text).c_str());
    return kExitUsage;
  }
  CWindowSystem windows(std::move(start.backEnd), screen, pixelScale);
  installBuiltinControls(windows);
  CShell shell(windows);
  windows.setKeyHook([&windows](const InputEvent& event) { return programKey(windows, event); });
  instance.listen([&windows] { windows.raiseScreen(); });
  CClientApp app(windows, settings);
  return app.run();
}

}  // namespace
}  // namespace pocketeye

int main(int argc, char** argv) {
  using namespace pocketeye;
  CTranslation::start();
  CCommandLine commandLine(kProgram, std::string(kProgram) + " " + POCKETEYE_VERSION,
                           tr(kDescription), tr(kFooter));
  Options options;
  std::string screen;
  declareOptions(commandLine.app(), options, screen);
  if (const std::optional<int> exitStatus = commandLine.parse(argc, argv)) return *exitStatus;
  if (!screen.empty()) options.screen = *parseScreenOption(screen);
  configureLog(kProgram, options.verbosity);
  std::optional<Settings> settings;
  try {
    settings = Settings::load(options.config);
    // A switch neither on nor off stops the start here, not after the login; so does a UI scale
    // that is none.
    settings->liveGrid();
    settings->relogin();
    settings->notifications();
    settings->uiScale();
  } catch (const SettingsError& error) {
    std::fprintf(stderr, "pocketeye: %s\n", error.what());
    return kExitUsage;
  }
  if (!setDeviceCodePage(settings->codePage())) {
    std::fprintf(stderr, "pocketeye: %s\n",
                 trf("the code page \"{0}\" is not known; {1}", settings->codePage(),
                     settings->whereToSet(Settings::kCodePage))
                     .c_str());
    return kExitUsage;
  }
  if (const auto decoderLog = settings->value(Settings::kDecoderLog))
    setDecoderLogPath(*decoderLog);
  if (const char* trace = std::getenv(kTraceVariable); trace != nullptr && *trace != '\0') {
    if (!CUiTrace::open(trace))
      std::fprintf(stderr, "pocketeye: %s\n", trf("cannot write the trace {0}", trace).c_str());
  }
  CSingleInstance instance(CSingleInstance::defaultRuntimeFolder(), executablePath(argv[0]));
  if (instance.claim() == CSingleInstance::Claim::kRaised) return 0;
  return runClient(options, *settings, instance);
}
