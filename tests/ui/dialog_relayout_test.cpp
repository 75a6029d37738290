#include <gtest/gtest.h>

#include <string>

#include "resources/dialog_template.h"
#include "support/case_name.h"
#include "support/headless_screen.h"
#include "ui/dialog_relayout.h"
#include "ui/skinned_frame.h"

namespace pocketeye {
namespace {

using testing::CSkinnedFrame;
using testing::HeadlessScreen;

constexpr uint32_t kItemStyle = WS_CHILD | WS_VISIBLE;

DialogTemplate parsed(const std::string& items) {
  const std::optional<DialogTemplate> layout =
      parseDialogTemplate("SIZE 100 50\nFONT 8 \"Tahoma\"\n" + items);
  EXPECT_TRUE(layout.has_value()) << items;
  return layout.value_or(DialogTemplate{});
}

class DialogRelayoutTest : public ::testing::Test {
 protected:
  DialogRelayoutTest() {
    EXPECT_TRUE(frame.create("Frame", "", WS_VISIBLE, {0, 0, 250, 120}, nullptr, 0));
  }

  CWnd* addItem(const char* className, int id, uint32_t style = kItemStyle,
                const char* text = "set by the program") {
    const WindowHandle made = screen.system().createWindow(className, text, style, {1, 1, 2, 2},
                                                           frame.handle(), id, nullptr);
    return CWnd::fromHandle(made);
  }

  HeadlessScreen screen;
  CSkinnedFrame frame;
};

// sx = 250 / 100 = 2.5 and sy = 120 / 50 = 2.4: left 7.5 -> 7, top 12, right 17.5 + 7 -> 24,
// bottom 21.6 + 12 -> 33.
TEST_F(DialogRelayoutTest, ScalesTheTemplateToTheClientAndTruncatesEachEdge) {
  CWnd* item = addItem("Static", 7);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(relayoutFromTemplate(frame, parsed("ITEM 7 STATIC WS_CHILD \"Seven\" 3 5 7 9\n")));
  EXPECT_EQ(frame.screenToClient(item->windowRect()), (Rect{7, 12, 24, 33}));
}

TEST_F(DialogRelayoutTest, GivesBackTemplateTextsButLeavesPictureStaticsAndEdits) {
  CWnd* button = addItem("Button", 1);
  CWnd* emptyLabel = addItem("Static", 2);
  CWnd* picture = addItem("Static", 3, kItemStyle | SS_BITMAP);
  CWnd* edit = addItem("Edit", 4);
  EXPECT_TRUE(relayoutFromTemplate(frame, parsed("ITEM 1 BUTTON 0 \"Connect\" 0 0 10 10\n"
                                                 "ITEM 2 STATIC 0 \"\" 0 10 10 10\n"
                                                 "ITEM 3 STATIC SS_BITMAP \"\" 0 20 10 10\n"
                                                 "ITEM 4 EDIT 0 \"\" 0 30 10 10\n")));
  EXPECT_EQ(button->windowText(), "Connect");
  EXPECT_EQ(emptyLabel->windowText(), "");
  EXPECT_EQ(picture->windowText(), "set by the program");
  EXPECT_EQ(edit->windowText(), "set by the program");
}

TEST_F(DialogRelayoutTest, MissingTemplateFailsAndMovesNothing) {
  CWnd* item = addItem("Static", 1090);
  const Rect before = item->windowRect();
  EXPECT_FALSE(relayoutFromTemplate(frame, 9999));
  EXPECT_FALSE(relayoutFromTemplate(frame, DialogTemplate{}));
  EXPECT_EQ(item->windowRect(), before);
}

TEST_F(DialogRelayoutTest, ItemWithoutAChildFailsWhileTheOthersMove) {
  CWnd* present = addItem("Static", 7);
  EXPECT_FALSE(relayoutFromTemplate(frame, parsed("ITEM 8 STATIC 0 \"\" 0 0 10 10\n"
                                                  "ITEM 7 STATIC 0 \"\" 10 10 10 10\n")));
  EXPECT_EQ(frame.screenToClient(present->windowRect()), (Rect{25, 24, 50, 48}));
}

struct AnonymousCase {
  int items;
  bool succeeds;
};

class DialogRelayoutAnonymousTest : public DialogRelayoutTest,
                                    public ::testing::WithParamInterface<AnonymousCase> {};

// Items of id 0xFFFF (labels nobody addresses) cannot be told apart, so two of them fail.
TEST_P(DialogRelayoutAnonymousTest, TwoOrMoreItemsOfId0xFFFFFail) {
  std::string items;
  for (int index = 0; index < GetParam().items; ++index) {
    addItem("Static", 0xFFFF);
    items += "ITEM 65535 STATIC 0 \"\" 0 " + std::to_string(index * 10) + " 10 10\n";
  }
  EXPECT_EQ(relayoutFromTemplate(frame, parsed(items)), GetParam().succeeds);
}

INSTANTIATE_TEST_SUITE_P(Counts, DialogRelayoutAnonymousTest,
                         ::testing::Values(AnonymousCase{1, true}, AnonymousCase{2, false},
                                           AnonymousCase{3, false}),
                         [](const auto& row) {
                           return caseName(std::to_string(row.param.items) + " items");
                         });

}  // namespace
}  // namespace pocketeye
