#include <gtest/gtest.h>

#include <optional>

#include "probe_dialog.h"
#include "resources/dialog_template.h"
#include "support/case_name.h"
#include "support/headless_screen.h"
#include "ui/skinned_frame.h"

namespace pocketeye {
namespace {

using testing::CProbeDialog;
using testing::CSkinnedFrame;
using testing::HeadlessScreen;

constexpr int kConnectButton = 1006;
constexpr int kAddressEdit = 1104;

// Where the template puts the item in a client area of that size, as the relayout scales it.
Rect templatePlace(int templateId, int itemId, Size client) {
  const std::optional<DialogTemplate> layout = loadDialogTemplate(templateId);
  EXPECT_TRUE(layout.has_value());
  if (!layout) return {};
  for (const DialogItem& item : layout->items) {
    if (item.id != itemId) continue;
    const double sx = static_cast<double>(client.cx) / layout->cx;
    const double sy = static_cast<double>(client.cy) / layout->cy;
    const int left = static_cast<int>(item.x * sx);
    const int top = static_cast<int>(item.y * sy);
    return {left, top, static_cast<int>(item.cx * sx + left), static_cast<int>(item.cy * sy + top)};
  }
  ADD_FAILURE() << "no item " << itemId;
  return {};
}

struct FullScreenCase {
  Size screen;
  uint32_t flags;
  int points;
  int top;
  std::optional<int> bottom;
};

class SizeAwareFullScreenTest : public ::testing::TestWithParam<FullScreenCase> {};

TEST_P(SizeAwareFullScreenTest, FontAndPlaceFollowTheScreen) {
  const FullScreenCase& row = GetParam();
  HeadlessScreen screen(row.screen);
  CProbeDialog dialog;
  dialog.setFullScreenFlags(row.flags);
  int points = 0;
  Rect place;
  bool itemsShareTheFont = false;
  dialog.whileShown = [&](CProbeDialog& shown) {
    const CFont* font = shown.dialogFont();
    points = font != nullptr ? font->request().pointSize : 0;
    place = shown.windowRect();
    itemsShareTheFont =
        font != nullptr && shown.font() == font && shown.dlgItem(kAddressEdit)->font() == font;
  };
  EXPECT_EQ(dialog.doModal(), IDOK);
  EXPECT_EQ(points, row.points);
  EXPECT_TRUE(itemsShareTheFont);
  EXPECT_EQ(place.top, row.top);
  if (row.bottom) {
    EXPECT_EQ(place.bottom, *row.bottom);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SizeAwareFullScreenTest,
    ::testing::Values(FullScreenCase{{320, 240}, 0, 9, 26, std::nullopt},
                      FullScreenCase{{240, 320}, 0, 9, 26, std::nullopt},
                      FullScreenCase{{480, 640}, 0, 10, 52, std::nullopt},
                      FullScreenCase{{640, 480}, 0, 10, 52, std::nullopt},
                      FullScreenCase{{480, 640}, CFullScreenDlg::kHideTaskBar, 10, 0, std::nullopt},
                      FullScreenCase{{320, 240}, CFullScreenDlg::kHideMenuBar, 9, 26, 240},
                      FullScreenCase{{480, 640}, 13, 10, 0, 640}),
    [](const auto& row) {
      return caseName(caseName(row.param.screen) + " flags " + std::to_string(row.param.flags));
    });

TEST(SizeAwareDlgTest, OkDoesNothingAndCancelMinimises) {
  HeadlessScreen screen({480, 640});
  CProbeDialog dialog;
  bool endedByOk = true;
  bool endedByCancel = true;
  dialog.whileShown = [&](CProbeDialog& shown) {
    shown.sendMessage(WM_COMMAND, makeWParam(IDOK, BN_CLICKED));
    endedByOk = shown.ended();
    shown.sendMessage(WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED));
    endedByCancel = shown.ended();
  };
  EXPECT_EQ(dialog.doModal(), IDOK);
  EXPECT_FALSE(endedByOk);
  EXPECT_FALSE(endedByCancel);
  EXPECT_EQ(screen.backEnd().minimizeCount(), 1);
}

// Backspace is the edit's own (one character as the key goes down); the phone's Back key
// removes the character before the caret or the selection as it comes up, without putting the
// application away.
TEST(SizeAwareDlgTest, BackspaceAndBackRemoveOneCharacterOrTheSelectionInAnEdit) {
  HeadlessScreen screen({480, 640});
  CProbeDialog dialog;
  dialog.setKeyNavigation(true);
  std::vector<std::string> texts;
  dialog.whileShown = [&](CProbeDialog& shown) {
    CWnd* edit = shown.dlgItem(kAddressEdit);
    edit->setFocus();
    edit->setWindowText("abcd");
    edit->sendMessage(EM_SETSEL, 4, 4);
    screen.key(VK_BACK);
    texts.push_back(edit->windowText());
    screen.key(VK_ESCAPE);
    texts.push_back(edit->windowText());
    edit->sendMessage(EM_SETSEL, 0, 1);
    screen.key(VK_ESCAPE);
    texts.push_back(edit->windowText());
    screen.key(VK_ESCAPE);
    texts.push_back(edit->windowText());
  };
  EXPECT_EQ(dialog.doModal(), IDOK);
  EXPECT_EQ(texts, (std::vector<std::string>{"abc", "ab", "b", "b"}));
  EXPECT_EQ(screen.backEnd().minimizeCount(), 0);
}

// A modeless dialog filling a frame of the screen's size, as a page is shown.
class SizeAwareLayoutTest : public ::testing::Test {
 protected:
  void show(Size size, bool inputPanelUp = false) {
    screen.emplace(size);
    ASSERT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, size.cx, size.cy}, nullptr, 0));
    dialog.inputPanelUp = inputPanelUp;
    ASSERT_TRUE(dialog.createModeless(frame));
    dialog.showWindow(SW_SHOW);
    dialog.moveWindow({0, 0, size.cx, size.cy});
    screen->system().processPending();
  }
  Rect placeOf(int id) { return dialog.screenToClient(dialog.dlgItem(id)->windowRect()); }
  Size clientSize() { return {dialog.clientRect().width(), dialog.clientRect().height()}; }

  std::optional<HeadlessScreen> screen;
  CSkinnedFrame frame;
  CProbeDialog dialog;
};

TEST_F(SizeAwareLayoutTest, PortraitScreenTakesThePortraitTemplate) {
  show({480, 640});
  EXPECT_EQ(dialog.orientation(), CSizeAwareDlg::kPortrait);
  EXPECT_EQ(placeOf(kConnectButton),
            templatePlace(CProbeDialog::kPortraitTemplate, kConnectButton, clientSize()));
}

TEST_F(SizeAwareLayoutTest, SquareScreenIsLandscape) {
  show({480, 480});
  EXPECT_EQ(dialog.orientation(), CSizeAwareDlg::kLandscape);
  EXPECT_EQ(placeOf(kConnectButton),
            templatePlace(CProbeDialog::kLandscapeTemplate, kConnectButton, clientSize()));
}

TEST_F(SizeAwareLayoutTest, RotationWithTheInputPanelUpKeepsTheControlsUntilTheNextSize) {
  show({480, 640});
  const Rect portrait = placeOf(kConnectButton);
  dialog.inputPanelUp = true;
  screen->system().setScreenSize({640, 480});
  dialog.moveWindow({0, 0, 640, 480});
  EXPECT_EQ(dialog.orientation(), CSizeAwareDlg::kLandscape);
  EXPECT_EQ(dialog.previousOrientation(), CSizeAwareDlg::kPortrait);
  EXPECT_NE(dialog.backgroundBitmap(), nullptr);
  EXPECT_EQ(placeOf(kConnectButton), portrait);
  dialog.inputPanelUp = false;
  dialog.sendMessage(WM_SIZE, SIZE_RESTORED, makePointLParam(640, 480));
  EXPECT_EQ(placeOf(kConnectButton),
            templatePlace(CProbeDialog::kLandscapeTemplate, kConnectButton, clientSize()));
}

struct ScrollCase {
  Size screen;
  int line;  // (16 x dpi + 36) / 72
};

class SizeAwareScrollTest : public SizeAwareLayoutTest,
                            public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(SizeAwareScrollTest, LinesMoveByTheResolutionsStepAndASizeScrollsBack) {
  const ScrollCase& row = GetParam();
  dialog.setScrollable(true);
  show(row.screen, true);
  dialog.moveWindow({0, 0, row.screen.cx, 100});
  ASSERT_TRUE(dialog.scrollBarShown(SB_VERT));
  const Rect start = placeOf(kAddressEdit);
  dialog.sendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(placeOf(kAddressEdit), start.offset(0, -row.line));
  EXPECT_EQ(dialog.scrollOffset().y, -row.line);
  EXPECT_EQ(dialog.scrollPos(SB_VERT), row.line);
  dialog.sendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(placeOf(kAddressEdit), start);
  dialog.sendMessage(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(dialog.scrollOffset().y, -static_cast<int>(dialog.scrollInfo(SB_VERT).page));
  dialog.sendMessage(WM_SIZE, SIZE_RESTORED, makePointLParam(row.screen.cx, 100));
  EXPECT_EQ(dialog.scrollOffset().y, 0);
  EXPECT_EQ(placeOf(kAddressEdit), start);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SizeAwareScrollTest,
                         ::testing::Values(ScrollCase{{240, 320}, 21}, ScrollCase{{480, 640}, 43}),
                         [](const auto& row) { return caseName(row.param.screen); });

}  // namespace
}  // namespace pocketeye
