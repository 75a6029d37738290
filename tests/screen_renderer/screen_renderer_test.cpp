/*
 * Checks the screen renderer by drawing dialogs without a real display. The first test has
 * renderScreen write one PNG per template into a temporary folder, then reads the files back and
 * checks their order, size and task bar. The second opens the login dialog on a headless window
 * system, turns the screen while it is open and compares one button's place before and after.
 */
#include "screen_renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "controls/builtin_controls.h"
#include "gfx/png_image.h"
#include "shell/shell.h"
#include "shell/shell_bar_painter.h"
#include "support/case_name.h"
#include "support/temporary_folder.h"
#include "windowing/headless_back_end.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

std::unique_ptr<CDibSection> readPng(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  // The extra brackets around the first iterator keep this line from being read as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)),
                                   std::istreambuf_iterator<char>());
  return decodePngImage(bytes);
}

struct ScreenCase {
  Size screen;
  // In the order in which the files are expected, not just as a set.
  std::vector<int> templates;
};

class ScreenRendererTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenRendererTest, RendersEachTemplateOfTheOrientationFullScreen) {
  const auto& [screen, templates] = GetParam();
  testing::TemporaryFolder folder;
  CScreenRenderer renderer(folder.path());
  const auto files = renderer.renderScreen(screen);
  EXPECT_TRUE(renderer.errors().empty());
  // Has to hold before files is indexed below, including the fixed indexes 0 and 1.
  ASSERT_EQ(files.size(), templates.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Appended: GCC 12 at -O3 warns falsely (-Wrestrict, -Wstringop-overflow) on "literal" + a
    // temporary string.
    const std::string number = std::string("-").append(std::to_string(templates[i])).append("-");
    EXPECT_NE(files[i].filename().string().find(number), std::string::npos) << files[i];
    const auto picture = readPng(files[i]);
    ASSERT_TRUE(picture) << files[i];
    EXPECT_EQ((Size{picture->width(), picture->height()}), screen);
  }
  // The login dialog (first) leaves the task bar shown, the main dialog (second) hides it.
  const Argb taskBarTop = opaqueArgb(CShellBarPainter::kTop);
  EXPECT_EQ(readPng(files[0])->pixel(screen.cx / 2, 0), taskBarTop);
  EXPECT_NE(readPng(files[1])->pixel(screen.cx / 2, 0), taskBarTop);
}

// The second row names the landscape partners of the first, position by position, such as 131 and
// 133.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenRendererTest,
    ::testing::Values(ScreenCase{{240, 320}, {131, 195, 160, 164, 165, 194, 161, 201}},
                      ScreenCase{{640, 480}, {133, 196, 171, 167, 170, 193, 172, 202}}),
    [](const auto& row) { return caseName(row.param.screen); });

TEST(ScreenRendererTurnTest, TurningTheScreenLaysTheDialogOutFromTheOtherTemplate) {
  CWindowSystem system(std::make_unique<CHeadlessBackEnd>(), {240, 320});
  installBuiltinControls(system);
  CShell shell(system);
  const DialogSkin* login = findDialogSkin(131);
  ASSERT_NE(login, nullptr);
  Rect portraitConnect;
  Rect landscapeConnect;
  int landscapeTemplate = 0;
  CScreenRenderer::runDialog(*login, [&](CPreviewDialog& dialog) {
    const CWnd* connect = dialog.dlgItem(1006);
    ASSERT_NE(connect, nullptr);
    // Relative to the dialog, so its place on the screen does not matter.
    portraitConnect = dialog.screenToClient(connect->windowRect());
    DisplayMode turn;
    turn.fields = DM_DISPLAYORIENTATION;
    turn.displayOrientation = DMDO_90;
    EXPECT_EQ(ChangeDisplaySettingsEx(turn, 0), DISP_CHANGE_SUCCESSFUL);
    // Read directly after the call and through the same pointer, so the new layout has to be
    // finished by then and the item's window kept, not replaced.
    landscapeConnect = dialog.screenToClient(connect->windowRect());
    landscapeTemplate = dialog.templateFor(dialog.orientation());
    dialog.endDialog(IDOK);
  });
  // 27, 208 dialog units of 240 x 268 on 240 x 294 pixels; 234, 12 of 320 x 188 on 320 x 214.
  EXPECT_EQ(portraitConnect.left, 27);
  // 208 * 294 / 268 is 228.18, and the fraction is dropped.
  EXPECT_EQ(portraitConnect.top, 228);
  EXPECT_EQ(landscapeTemplate, 133);
  EXPECT_EQ(landscapeConnect.left, 234);
  // 12 * 214 / 188 is 13.66, so this value shows that the result is cut off and not rounded to 14.
  EXPECT_EQ(landscapeConnect.top, 13);
}

}  // namespace
}  // namespace pocketeye
