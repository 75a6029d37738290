#include "screen_renderer.h"

#include <memory>

#include "controls/builtin_controls.h"
#include "shell/shell.h"
#include "windowing/headless_back_end.h"
#include "windowing/window_system.h"

namespace pocketeye {

namespace {

// A fixed clock, so that the same program renders the same pictures.
LocalTime noon() {
  LocalTime time;
  time.hour = 12;
  return time;
}

// A square screen counts as landscape.
bool isLandscape(Size screen) {
  return screen.cx >= screen.cy;
}

}  // namespace

std::vector<int> CScreenRenderer::templatesFor(Size screen) {
  std::vector<int> numbers;
  for (const int number : allDialogTemplates()) {
    const DialogSkin* skin = findDialogSkin(number);
    // A skin naming 100 for portrait and 200 for landscape yields only 200 on a 320x240 screen.
    // The pointer is used unchecked, so each listed template must have a skin.
    const int wanted = isLandscape(screen) ? skin->landscapeTemplate : skin->portraitTemplate;
    if (wanted == number) numbers.push_back(number);
  }
  return numbers;
}

void CScreenRenderer::runDialog(const DialogSkin& skin,
                                const std::function<void(CPreviewDialog&)>& shownHook) {
  if (!skin.isPage) {
    CPreviewDialog dialog(skin);
    dialog.setShownHook(shownHook);
    dialog.doModal();
    return;
  }
  const bool landscape = isLandscape(CWindowSystem::current().screen());
  const DialogSkin* host =
      findDialogSkin(landscape ? kMainLandscapeTemplate : kMainPortraitTemplate);
  CPreviewDialog dialog(*host);
  dialog.embedPage(skin);
  // The hook goes to the host, whose kShown is posted after the page has been embedded.
  dialog.setShownHook(shownHook);
  dialog.doModal();
}

std::filesystem::path CScreenRenderer::fileFor(Size screen, const DialogSkin& skin) const {
  // A 240x320 screen, template 130 and the name "main" give "240x320-130-main.png".
  return folder_ / (std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + "-" +
                    std::to_string(skin.templateId) + "-" + skin.name + ".png");
}

std::vector<std::filesystem::path> CScreenRenderer::renderScreen(Size screen) {
  std::vector<std::filesystem::path> written;
  CWindowSystem system(std::make_unique<CHeadlessBackEnd>(), screen);
  installBuiltinControls(system);
  CShell shell(system);
  shell.setClock(noon);
  for (const int number : templatesFor(screen)) {
    const DialogSkin& skin = *findDialogSkin(number);
    const std::filesystem::path file = fileFor(screen, skin);
    runDialog(skin, [&](CPreviewDialog& dialog) {
      if (system.screenshot(file)) {
        written.push_back(file);
      } else {
        errors_.push_back("cannot write " + file.string());
      }
      dialog.endDialog(IDOK);
    });
  }
  return written;
}

}  // namespace pocketeye
