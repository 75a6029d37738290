#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialog_skins.h"
#include "gfx/drawing_rect.h"
#include "preview_dialog.h"

namespace pocketeye {

// Renders the program's dialogs and pages on a headless screen into PNG files, one per template
// that the screen's orientation uses: "WxH-TEMPLATE-NAME.png".
class CScreenRenderer {
 public:
  explicit CScreenRenderer(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The files written; failures are kept for errors().
  std::vector<std::filesystem::path> renderScreen(Size screen);
  const std::vector<std::string>& errors() const { return errors_; }

  // Templates for the screen's orientation, in the order of allDialogTemplates().
  static std::vector<int> templatesFor(Size screen);
  // Runs the template's dialog (a page inside the main dialog) on the current window system;
  // the hook sees it set up and shown, and ends it or lets the user end it.
  static void runDialog(const DialogSkin& skin,
                        const std::function<void(CPreviewDialog&)>& shownHook);

 private:
  std::filesystem::path fileFor(Size screen, const DialogSkin& skin) const;

  std::filesystem::path folder_;
  std::vector<std::string> errors_;
};

}  // namespace pocketeye
