#include <gtest/gtest.h>

#include <string>

#include "base/translation.h"
#include "controls/control_support.h"
#include "controls/message_box.h"
#include "support/headless_screen.h"
#include "support/scoped_environment.h"

namespace pocketeye {
namespace {

// In this process of its own the boxes speak German, whose labels are longer than English ones:
// every label stays whole inside its button, with room beside it, at every screen and scale.
TEST(MessageBoxLanguageTest, GermanLabelsFitTheirButtons) {
  const testing::ScopedEnvironment german({{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", std::nullopt}});
  CTranslation::start(POCKETEYE_CATALOGUES);
  ASSERT_STREQ(tr("Cancel"), "Abbrechen");
  for (const Size size : {Size{240, 320}, Size{320, 240}, Size{480, 640}, Size{800, 480}}) {
    for (const int scale : {1, 2}) {
      testing::HeadlessScreen screen(size, scale, {});
      CWindowSystem& windows = screen.system();
      const int dotsPerInch = windows.dotsPerInch();
      const CFont& font = *windows.systemFont();
      for (const unsigned flags : {MB_OKCANCEL, MB_YESNO}) {
        const MessageBoxLayout layout =
            messageBoxLayout("Weiter?", flags | MB_ICONQUESTION, size, dotsPerInch, &font, &font);
        int previousRight = 0;
        for (const MessageBoxButton& button : layout.buttons) {
          const int room = button.rect.width() - font.textWidth(button.label).value_or(0);
          EXPECT_GE(room, 2 * 4 * dotsPerInch / 96)
              << button.label << " at " << size.cx << "x" << size.cy << ", scale " << scale;
          EXPECT_GT(button.rect.left, previousRight) << button.label << ": buttons overlap";
          EXPECT_LE(button.rect.right, layout.window.width()) << button.label;
          previousRight = button.rect.right;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pocketeye
