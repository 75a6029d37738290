#include "pages/tab_page.h"

#include <gtest/gtest.h>

#include "support/headless_screen.h"
#include "ui/skinned_frame.h"

namespace pocketeye {
namespace {

using testing::CSkinnedFrame;
using testing::HeadlessScreen;

// The server information page's templates: a picture and a read-only text.
constexpr int kPortraitTemplate = 161;
constexpr int kLandscapeTemplate = 172;
constexpr int kPicture = 1111;
constexpr int kText = 1054;

class TabPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame_.create("Frame", "", WS_VISIBLE, {0, 0, 480, 640}, nullptr, 0));
    page_.setTemplates(kPortraitTemplate, kLandscapeTemplate);
    ASSERT_TRUE(page_.createModeless(frame_));
    page_.moveWindow({0, 0, 480, 560});
    page_.showWindow(SW_SHOW);
    screen_.settle();
  }

  void sendCommandFromText() {
    page_.sendMessage(WM_COMMAND, makeWParam(kText, EN_CHANGE),
                      static_cast<LParam>(page_.dlgItem(kText)->handle().value));
  }

  HeadlessScreen screen_{{480, 640}};
  CSkinnedFrame frame_;
  CTabPage page_{kPortraitTemplate};
};

TEST_F(TabPageTest, CommandsGoOnToTheParentUnlessTurnedOff) {
  sendCommandFromText();
  ASSERT_EQ(frame_.commands.size(), 1U);
  EXPECT_EQ(frame_.commands[0].id, kText);
  EXPECT_EQ(frame_.commands[0].code, EN_CHANGE);
  page_.setForwardCommands(false);
  sendCommandFromText();
  EXPECT_EQ(frame_.commands.size(), 1U);
}

TEST_F(TabPageTest, FocusControlsAreTheOrientationsIdsOrTheFirstChild) {
  EXPECT_EQ(page_.firstFocusControl(), page_.children().front());
  page_.setFirstFocusId(CSizeAwareDlg::kPortrait, kText);
  page_.setLastFocusId(CSizeAwareDlg::kLandscape, kText);
  EXPECT_EQ(page_.firstFocusControl(), page_.dlgItem(kText));
  EXPECT_EQ(page_.lastFocusControl(), page_.children().front());
  // A page learns the orientation when its owner sizes it for the turned screen.
  screen_.system().rotate();
  page_.moveWindow({0, 0, 640, 400});
  EXPECT_EQ(page_.lastFocusControl(), page_.dlgItem(kText));
  EXPECT_EQ(page_.firstFocusControl(), page_.children().front());
  EXPECT_EQ(page_.children().front(), page_.dlgItem(kPicture));
}

}  // namespace
}  // namespace pocketeye
