// pocketeye-screens: every dialog and page of the program rendered headless into PNG files, or
// one of them live in a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/translation.h"
#include "controls/builtin_controls.h"
#include "screen_renderer.h"
#include "shell/shell.h"
#include "windowing/display_scale.h"
#include "windowing/screen_back_ends.h"
#include "windowing/screen_option.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr const char* kUsage =
    "usage: pocketeye-screens OUTDIR [--screen WxH]...\n"
    "       pocketeye-screens --show TEMPLATE [--screen WxH]\n";

struct Options {
  std::filesystem::path folder;
  std::vector<Size> screens;
  std::optional<int> show;
};

std::optional<int> parseTemplate(std::string_view text) {
  int number = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9' || number > 100000) return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (text.empty() || findDialogSkin(number) == nullptr) return std::nullopt;
  return number;
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--screen" && hasValue) {
      const auto screen = parseScreenOption(argv[++i]);
      if (!screen) return std::nullopt;
      options.screens.push_back(*screen);
    } else if (argument == "--show" && hasValue) {
      options.show = parseTemplate(argv[++i]);
      if (!options.show) return std::nullopt;
    } else if (!argument.starts_with("-") && options.folder.empty()) {
      options.folder = argument;
    } else {
      return std::nullopt;
    }
  }
  if (options.show.has_value() == !options.folder.empty()) return std::nullopt;
  if (options.show && options.screens.size() > 1) return std::nullopt;
  return options;
}

int renderAll(const Options& options) {
  std::vector<Size> screens = options.screens;
  if (screens.empty()) screens = {{240, 320}, {320, 240}, {480, 640}, {640, 480}};
  std::error_code error;
  std::filesystem::create_directories(options.folder, error);
  CScreenRenderer renderer(options.folder);
  for (const Size screen : screens) {
    for (const auto& file : renderer.renderScreen(screen))
      std::printf("%s\n", file.c_str());
  }
  for (const std::string& failure : renderer.errors())
    std::fprintf(stderr, "pocketeye-screens: %s\n", failure.c_str());
  return renderer.errors().empty() ? 0 : 1;
}

// The template's own orientation decides the screen's; Ctrl+R turns it, which switches to the
// other template of the pair as the program does.
int showLive(const Options& options) {
  const DialogSkin& skin = *findDialogSkin(*options.show);
  Size screen = options.screens.empty() ? CWindowSystem::kDefaultScreen : options.screens.front();
  const bool landscapeTemplate = skin.landscapeTemplate == skin.templateId;
  if ((screen.cx >= screen.cy) != landscapeTemplate) screen = {screen.cy, screen.cx};
  // Drawn as the client draws it: at the display's UI scale, twice it for a small screen.
  const int pixelScale =
      pixelScaleFor(screen, uiScaleFromHints(CScreenBackEnds::displayHints("sdl")));
  ScreenStart start = CScreenBackEnds::open(
      "sdl", {screen, "pocketeye-screens " + std::to_string(skin.templateId), pixelScale});
  if (!start.backEnd) {
    std::fprintf(stderr, "pocketeye-screens: no window: %s\n", start.failure.text.c_str());
    return 1;
  }
  CWindowSystem system(std::move(start.backEnd), screen, pixelScale);
  installBuiltinControls(system);
  CShell shell(system);
  CScreenRenderer::runDialog(skin, nullptr);
  return 0;
}

}  // namespace
}  // namespace pocketeye

int main(int argc, char** argv) {
  // The screens in the user's language, as the client shows them.
  pocketeye::CTranslation::start();
  const auto options = pocketeye::parseOptions(argc, argv);
  if (!options) {
    std::fputs(pocketeye::kUsage, stderr);
    return 2;
  }
  return options->show ? pocketeye::showLive(*options) : pocketeye::renderAll(*options);
}
