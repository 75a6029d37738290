#include <gtest/gtest.h>

#include "gfx/device_context.h"
#include "support/headless_screen.h"
#include "ui/image_static.h"
#include "ui/skinned_frame.h"
#include "ui/transparent_edit.h"

namespace pocketeye {
namespace {

using testing::CSkinnedFrame;
using testing::HeadlessScreen;

constexpr uint32_t kReadOnlyText =
    WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;

class TransparentControlsTest : public ::testing::Test {
 protected:
  TransparentControlsTest() {
    EXPECT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
  }

  HeadlessScreen screen;
  CSkinnedFrame frame;
};

TEST_F(TransparentControlsTest, EditScrolledToLineThreeShowsTextFromTheThirdLineFeed) {
  CTransparentEdit edit;
  ASSERT_TRUE(frame.addControl(edit, "Edit", kReadOnlyText, {10, 10, 200, 30}, 1));
  edit.setWindowText("zero\r\none\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(edit.visibleText(), "zero\r\none\r\ntwo\r\nthree\r\nfour");
  edit.sendMessage(WM_VSCROLL, makeWParam(SB_THUMBTRACK, 3));
  ASSERT_EQ(edit.sendMessage(EM_GETFIRSTVISIBLELINE), 3);
  EXPECT_EQ(edit.visibleText(), "three\r\nfour");
}

TEST_F(TransparentControlsTest, PasswordEditShowsOneMaskPerCharacter) {
  CTransparentEdit edit;
  ASSERT_TRUE(
      frame.addControl(edit, "Edit", WS_CHILD | WS_VISIBLE | ES_PASSWORD, {10, 10, 200, 30}, 1));
  edit.setWindowText("pässwd");
  EXPECT_EQ(edit.visibleText(), "******");
}

TEST_F(TransparentControlsTest, ImageStaticDrawsOnlyOntoItsParentStretchedToItsPlace) {
  CImageStatic picture;
  const Rect place{10, 20, 10 + 2 * 47, 20 + 47};
  ASSERT_TRUE(frame.addControl(picture, "Static", WS_CHILD | SS_BITMAP, place, 1051));
  auto surface = CDibSection::create(240, 320, CDibSection::Format::kArgb32);
  CDeviceContext dc(surface.get());
  dc.fillRect(surface->bounds(), CSkinnedFrame::kFill);
  picture.drawOnParent(dc);
  EXPECT_EQ(surface->pixel(place.left, place.top), opaqueArgb(CSkinnedFrame::kFill))
      << "no picture, nothing drawn";

  picture.setImage(498);
  const CSkinImage* image = picture.image();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width(), 47);
  picture.drawOnParent(dc);
  // Twice as wide as the image: from the skin's drawing at twice the size, stretched to the place.
  const CDibSection& drawn = image->drawnFor({place.width(), place.height()}).bitmap();
  EXPECT_EQ(drawn.scale(), 2);
  int opaque = 0;
  for (int y = 0; y < place.height(); ++y) {
    for (int x = 0; x < place.width(); ++x) {
      const Argb source = drawn.pixel((2 * x + 1) * drawn.width() / (2 * place.width()),
                                      (2 * y + 1) * drawn.height() / (2 * place.height()));
      if (alphaOf(source) != kOpaqueAlpha) continue;
      ++opaque;
      ASSERT_EQ(surface->pixel(place.left + x, place.top + y), source) << x << "," << y;
    }
  }
  EXPECT_GT(opaque, 0);
  EXPECT_EQ(surface->pixel(place.right, place.top), opaqueArgb(CSkinnedFrame::kFill));
  EXPECT_EQ(surface->pixel(place.left, place.bottom), opaqueArgb(CSkinnedFrame::kFill));
}

}  // namespace
}  // namespace pocketeye
