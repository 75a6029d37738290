#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/headless_screen.h"
#include "ui/image_button.h"
#include "ui/mode_image_button.h"
#include "ui/skinned_frame.h"
#include "windowing/window_class.h"

namespace pocketeye {
namespace {

using testing::CSkinnedFrame;
using testing::HeadlessScreen;
using Set = CImageButton::ImageSet;

constexpr int kButtonId = 1005;
constexpr uint32_t kCheckBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

// Counts the paints that reach the button.
template <typename Button>
class CCountingButton : public Button {
 public:
  int paints = 0;

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (message == WM_PAINT) ++paints;
    return Button::windowProc(message, wParam, lParam);
  }
};

template <typename Button>
class ImageButtonFixture : public ::testing::Test {
 protected:
  explicit ImageButtonFixture(Rect place = {10, 10, 60, 60}) {
    EXPECT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
    EXPECT_TRUE(frame.addControl(button, "Button", kCheckBoxStyle, place, kButtonId));
    screen.settle();
    button.paints = 0;
  }

  HeadlessScreen screen;
  CSkinnedFrame frame;
  CCountingButton<Button> button;
};

using ImageButtonTest = ImageButtonFixture<CImageButton>;
using ModeImageButtonTest = ImageButtonFixture<CModeImageButton>;

TEST_F(ImageButtonTest, BindingMakesItOwnerDrawnOutOfTheTabOrderWithTheHandAndNoDoubleTaps) {
  EXPECT_EQ(button.style() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(button.style() & WS_TABSTOP, 0U);
  const WindowClass& buttons = findWindowClass("Button");
  EXPECT_EQ(buttons.cursor, ScreenBackEnd::Cursor::kHand);
  EXPECT_EQ(buttons.classStyle & CS_DBLCLKS, 0U);
  screen.tap({30, 30});
  screen.tap({30, 30});
  ASSERT_EQ(frame.commands.size(), 2U);
  for (const CSkinnedFrame::Command& command : frame.commands) {
    EXPECT_EQ(command.id, kButtonId);
    EXPECT_EQ(command.code, BN_CLICKED);
  }
}

struct ChoiceCase {
  bool checkable;
  bool checked;
  unsigned itemState;
  Set set;
  CImageButton::Slot slot;
};

class ImageButtonChoiceTest : public ImageButtonTest,
                              public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ImageButtonChoiceTest, ChoosesTheImageOfTheStateFromTheSetInUse) {
  const ChoiceCase& row = GetParam();
  button.setImages(498, 497, 496, 495);
  button.setCheckedImages(502, 501, 500, 499);
  button.setCheckable(row.checkable);
  button.setChecked(row.checked);
  const CSkinImage* expected = button.image(row.set, row.slot);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(button.imageForState(row.itemState), expected);
}

constexpr unsigned kFocus = ODS_FOCUS;
constexpr unsigned kPressed = ODS_SELECTED;
constexpr unsigned kDisabled = ODS_DISABLED;

// "focus_pressed", or "plain" without a state.
std::string stateWords(unsigned itemState) {
  std::string words;
  for (const auto& [flag, word] : {std::pair{kFocus, "focus"}, std::pair{kPressed, "pressed"},
                                   std::pair{kDisabled, "disabled"}}) {
    if ((itemState & flag) != 0) words += std::string(words.empty() ? "" : " ") + word;
  }
  return words.empty() ? "plain" : words;
}

INSTANTIATE_TEST_SUITE_P(
    States, ImageButtonChoiceTest,
    ::testing::Values(
        ChoiceCase{false, false, 0, Set::kNormal, CImageButton::kNormalImage},
        ChoiceCase{false, false, kFocus, Set::kNormal, CImageButton::kFocusImage},
        ChoiceCase{false, false, kFocus | kPressed, Set::kNormal, CImageButton::kPressedImage},
        ChoiceCase{false, false, kFocus | kPressed | kDisabled, Set::kNormal,
                   CImageButton::kDisabledImage},
        // An uncheckable button never draws the checked set, whatever checked holds.
        ChoiceCase{false, true, 0, Set::kNormal, CImageButton::kNormalImage},
        ChoiceCase{false, true, kDisabled, Set::kNormal, CImageButton::kDisabledImage},
        ChoiceCase{true, false, kFocus, Set::kNormal, CImageButton::kFocusImage},
        ChoiceCase{true, true, 0, Set::kChecked, CImageButton::kNormalImage},
        ChoiceCase{true, true, kFocus, Set::kChecked, CImageButton::kFocusImage},
        ChoiceCase{true, true, kPressed | kFocus, Set::kChecked, CImageButton::kPressedImage},
        // Checked but disabled: the checked set's disabled image.
        ChoiceCase{true, true, kDisabled | kFocus, Set::kChecked, CImageButton::kDisabledImage}),
    [](const auto& row) {
      return caseName(std::string(row.param.checkable ? "checkable " : "") +
                      (row.param.checked ? "checked " : "") + stateWords(row.param.itemState));
    });

TEST_F(ImageButtonTest, SetCheckedRepaintsOnlyForAChange) {
  button.setChecked(false);
  screen.settle();
  EXPECT_EQ(button.paints, 0);
  button.setChecked(true);
  screen.settle();
  EXPECT_GE(button.paints, 1);
  button.paints = 0;
  button.setChecked(true);
  screen.settle();
  EXPECT_EQ(button.paints, 0);
}

TEST_F(ImageButtonTest, MissingResourceLeavesTheSlotEmptyAndTheBackdropShows) {
  button.setImages(1, 647, 647, 647);
  EXPECT_NE(button.image(Set::kNormal, CImageButton::kNormalImage), nullptr);
  EXPECT_EQ(button.image(Set::kNormal, CImageButton::kFocusImage), nullptr);
  button.setFocus();
  button.invalidate(true);
  screen.settle();
  EXPECT_TRUE(button.hasBackground());
  const CDibSection& pixels = screen.system().screenPixels();
  const Rect place = button.windowRect();
  for (const Point point : {Point{place.left, place.top}, Point{place.right - 1, place.bottom - 1},
                            Point{(place.left + place.right) / 2, (place.top + place.bottom) / 2}})
    EXPECT_EQ(pixels.pixel(point.x, point.y), opaqueArgb(CSkinnedFrame::kFill));
}

TEST_F(ModeImageButtonTest, SetModeRepaintsEvenWhenTheModeStays) {
  button.setMode(0);
  screen.settle();
  EXPECT_GE(button.paints, 1);
  EXPECT_EQ(button.mode(), 0);
}

enum class ModeImage {
  kSetNormal,
  kSetFocus,
  kSetDisabled,
  kMode1,
  kMode1Focus,
  kMode2,
  kMode2Focus
};

struct ModeCase {
  int mode;
  unsigned itemState;
  ModeImage expected;
};

class ModeImageButtonChoiceTest : public ModeImageButtonTest,
                                  public ::testing::WithParamInterface<ModeCase> {
 protected:
  const CSkinImage* expectedImage(ModeImage which) const {
    switch (which) {
      case ModeImage::kSetNormal:
        return button.image(Set::kNormal, CImageButton::kNormalImage);
      case ModeImage::kSetFocus:
        return button.image(Set::kNormal, CImageButton::kFocusImage);
      case ModeImage::kSetDisabled:
        return button.image(Set::kNormal, CImageButton::kDisabledImage);
      case ModeImage::kMode1:
        return button.modeImage(1, false);
      case ModeImage::kMode1Focus:
        return button.modeImage(1, true);
      case ModeImage::kMode2:
        return button.modeImage(2, false);
      case ModeImage::kMode2Focus:
        return button.modeImage(2, true);
    }
    return nullptr;
  }
};

TEST_P(ModeImageButtonChoiceTest, ChoosesByModeAndFocus) {
  const ModeCase& row = GetParam();
  button.setImages(619, 618, 617, 616);
  button.setModeImages(622, 620, 623, 621);
  button.setMode(row.mode);
  const CSkinImage* expected = expectedImage(row.expected);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(button.imageForState(row.itemState), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeImageButtonChoiceTest,
                         ::testing::Values(ModeCase{0, 0, ModeImage::kSetNormal},
                                           ModeCase{0, kFocus, ModeImage::kSetFocus},
                                           // Pressing has no image of its own.
                                           ModeCase{0, kPressed, ModeImage::kSetNormal},
                                           ModeCase{1, 0, ModeImage::kMode1},
                                           ModeCase{1, kFocus | kPressed, ModeImage::kMode1Focus},
                                           ModeCase{2, kPressed, ModeImage::kMode2},
                                           ModeCase{2, kFocus, ModeImage::kMode2Focus},
                                           ModeCase{1, kDisabled, ModeImage::kSetDisabled},
                                           ModeCase{2, kDisabled | kFocus, ModeImage::kSetDisabled},
                                           ModeCase{7, kFocus, ModeImage::kSetFocus}),
                         [](const auto& row) {
                           return caseName("mode " + std::to_string(row.param.mode) + " " +
                                           stateWords(row.param.itemState));
                         });

struct StretchCase {
  std::string name;
  uint16_t image;
  Rect place;
};

class ImageButtonStretchTest : public ::testing::TestWithParam<StretchCase> {
 protected:
  HeadlessScreen screen;
  CSkinnedFrame frame;
  CImageButton button;
};

// Opaque pixels of the picture drawn for the place (the skin's larger drawing where the place is
// far larger than the image) land where nearest-neighbour stretching onto the whole client area
// puts them, transparent ones leave the backdrop; the aspect ratio is not kept.
TEST_P(ImageButtonStretchTest, ImageCoversTheWholeClientRectangle) {
  const StretchCase& row = GetParam();
  ASSERT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
  ASSERT_TRUE(frame.addControl(button, "Button", kCheckBoxStyle, row.place, kButtonId));
  button.setImages(row.image, row.image, row.image, row.image);
  const CSkinImage* image = button.image(Set::kNormal, CImageButton::kNormalImage);
  ASSERT_NE(image, nullptr);
  button.invalidate(true);
  screen.settle();
  const CDibSection& pixels = screen.system().screenPixels();
  const int width = row.place.width();
  const int height = row.place.height();
  const CDibSection& drawn = image->drawnFor({width, height}).bitmap();
  int opaque = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = (2 * x + 1) * drawn.width() / (2 * width);
      const int sy = (2 * y + 1) * drawn.height() / (2 * height);
      const Argb source = drawn.pixel(sx, sy);
      const Argb shown = pixels.pixel(row.place.left + x, row.place.top + y);
      if (alphaOf(source) == kOpaqueAlpha) {
        ++opaque;
        ASSERT_EQ(shown, source) << x << "," << y;
      } else if (alphaOf(source) == 0) {
        ASSERT_EQ(shown, opaqueArgb(CSkinnedFrame::kFill)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(opaque, width * height / 4);
  EXPECT_EQ(pixels.pixel(row.place.right, row.place.top), opaqueArgb(CSkinnedFrame::kFill));
  EXPECT_EQ(pixels.pixel(row.place.left, row.place.bottom), opaqueArgb(CSkinnedFrame::kFill));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageButtonStretchTest,
    ::testing::Values(StretchCase{"SmallImageWideControl", 498, {20, 20, 220, 120}},
                      StretchCase{"LargeImageSmallControl", 1, {30, 200, 60, 220}}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace pocketeye
