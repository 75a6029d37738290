#include <gtest/gtest.h>

#include <vector>

#include "gfx/device_context.h"
#include "probe_dialog.h"
#include "support/headless_screen.h"
#include "ui/skinned_frame.h"
#include "ui/transparent_edit.h"
#include "ui/transparent_static.h"

namespace pocketeye {
namespace {

using testing::CProbeDialog;
using testing::CSkinnedFrame;
using testing::HeadlessScreen;

constexpr int kRememberLabel = 1095;
constexpr ColorRef kExtrasColour = rgb(0xC0, 0x10, 0x10);

// Draws a band of its own colour over the background, as a page draws its pictures.
class CBandDialog : public CProbeDialog {
 public:
  std::optional<Rect> band;
  std::optional<Rect> source;

 protected:
  void drawBackgroundExtras(CDeviceContext& surface) override {
    if (band) surface.fillRect(*band, kExtrasColour);
  }
  Rect backgroundSourceRect() override {
    return source ? *source : CProbeDialog::backgroundSourceRect();
  }
};

class BackgroundDlgTest : public ::testing::Test {
 protected:
  void show() {
    ASSERT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, 480, 640}, nullptr, 0));
    ASSERT_TRUE(dialog.createModeless(frame));
    ASSERT_TRUE(label.subclassDlgItem(kRememberLabel, dialog));
    dialog.registerTransparentControl(label, "STATIC");
    dialog.showWindow(SW_SHOW);
    dialog.moveWindow({0, 0, 480, 640});
    screen.system().processPending();
  }
  Argb shown(Point client) {
    const Point onScreen = dialog.clientToScreen(client);
    return screen.system().screenPixels().pixel(onScreen.x, onScreen.y);
  }
  std::vector<Argb> shownIn(const Rect& screenRect) {
    std::vector<Argb> pixels;
    for (int y = screenRect.top; y < screenRect.bottom; ++y) {
      for (int x = screenRect.left; x < screenRect.right; ++x)
        pixels.push_back(screen.system().screenPixels().pixel(x, y));
    }
    return pixels;
  }
  void setLabel(const char* text) {
    label.setWindowText(text);
    screen.system().processPending();
  }

  HeadlessScreen screen{{480, 640}};
  CSkinnedFrame frame;
  CBandDialog dialog;
  CTransparentStatic label;
};

TEST_F(BackgroundDlgTest, RegisteringTheSameControlTwiceKeepsOneEntry) {
  show();
  CTransparentEdit edit;
  CWnd plain;
  EXPECT_EQ(dialog.transparentControlCount(), 1U);
  EXPECT_FALSE(dialog.registerTransparentControl(label, "STATIC"));
  EXPECT_FALSE(dialog.registerTransparentControl(label, "BUTTON"));
  EXPECT_FALSE(dialog.registerTransparentControl(plain, "STATIC")) << "takes no backdrop";
  EXPECT_FALSE(dialog.registerTransparentControl(edit, "LISTBOX"));
  EXPECT_TRUE(dialog.registerTransparentControl(edit, "EDIT"));
  EXPECT_EQ(dialog.transparentControlCount(), 2U);
}

// Stretched: each client row shows the strip's row nearest to it (in the margins, where no
// control covers it).
TEST_F(BackgroundDlgTest, StretchModeFillsTheClientWithTheBitmap) {
  show();
  const CDibSection* bitmap = dialog.backgroundBitmap();
  ASSERT_NE(bitmap, nullptr);
  const int width = dialog.clientRect().width();
  const int height = dialog.clientRect().height();
  for (const int y : {0, height / 3, height - 1}) {
    const int row = (2 * y + 1) * bitmap->height() / (2 * height);
    EXPECT_EQ(shown({3, y}), bitmap->pixel(0, row)) << y;
    EXPECT_EQ(shown({width - 2, y}), bitmap->pixel(0, row)) << y;
  }
}

TEST_F(BackgroundDlgTest, CopyModeTakesTheSourceRectangleUnscaled) {
  dialog.setBackgroundMode(CBackgroundDlg::kCopyBackground);
  dialog.source = Rect{0, 100, 1, 480};
  show();
  const CDibSection* bitmap = dialog.backgroundBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(shown({0, 0}), bitmap->pixel(0, 100));
  EXPECT_EQ(shown({0, 200}), bitmap->pixel(0, 300));
  EXPECT_EQ(shown({5, 200}), opaqueArgb(kWhite)) << "beyond the bitmap: the background colour";
}

TEST_F(BackgroundDlgTest, MissingBitmapLeavesTheBackgroundColour) {
  dialog.setOrientationBackground(9999, CSizeAwareDlg::kPortrait);
  show();
  EXPECT_EQ(dialog.backgroundBitmap(), nullptr);
  EXPECT_EQ(shown({100, 300}), opaqueArgb(kWhite));
}

// Only the label repaints when its text changes; what its old text covered comes back from the
// backdrop it took, extras included.
TEST_F(BackgroundDlgTest, TransparentStaticRepaintsAloneFromItsBackdrop) {
  dialog.band = Rect{0, 0, 480, 640};
  show();
  const Rect place = label.windowRect();
  setLabel("");
  const std::vector<Argb> clean = shownIn(place);
  EXPECT_EQ(clean.front(), opaqueArgb(kExtrasColour));
  setLabel("WWWWWWWW");
  EXPECT_NE(shownIn(place), clean);
  setLabel("");
  EXPECT_EQ(shownIn(place), clean);
}

}  // namespace
}  // namespace pocketeye
