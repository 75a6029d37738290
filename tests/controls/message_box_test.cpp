#include "controls/message_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/headless_screen.h"
#include "support/modal_script.h"

namespace pocketeye {
namespace {

constexpr const char* kLoginDenied = "Login denied. Please enter user name and password again";

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.create("", "", WS_POPUP | WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
    ASSERT_TRUE(field_.create("", "", WS_CHILD | WS_VISIBLE, {10, 10, 100, 30}, &owner_, 1104));
    field_.setFocus();
    screen_.settle();
  }

  // The box while it shows: the top-level window of its class.
  const WindowNode* boxNode() {
    const CWindowTree& tree = screen_.system().tree();
    for (const WindowHandle top : tree.topLevels()) {
      const WindowNode* node = tree.find(top);
      if (node != nullptr && node->className == "MessageBox") return node;
    }
    return nullptr;
  }

  MessageBoxLayout layoutOf(const std::string& text, unsigned flags) {
    CWindowSystem& windows = screen_.system();
    const std::optional<CFont> bold = windows.fonts().open({"Tahoma", 8, true, false});
    return messageBoxLayout(text, flags, windows.screen(), windows.dotsPerInch(),
                            windows.systemFont(), bold ? &*bold : windows.systemFont());
  }

  void tapButton(const MessageBoxLayout& layout, std::size_t index) {
    const Rect button = layout.buttons.at(index).rect.offset(layout.window.left, layout.window.top);
    screen_.tap({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  }

  testing::HeadlessScreen screen_;
  CWnd owner_;
  CWnd field_;
  testing::CModalScript script_;
};

TEST_F(MessageBoxTest, EnterAnswersOkAndTheOwnerIsDisabledOnlyMeanwhile) {
  bool ownerEnabledMeanwhile = true;
  std::string caption;
  script_.then([&] {
    const WindowNode* box = boxNode();
    ASSERT_NE(box, nullptr);
    caption = box->text;
    ownerEnabledMeanwhile = owner_.isWindowEnabled();
    screen_.key(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(field_.handle(), kLoginDenied, "Error", MB_ICONERROR), IDOK);
  EXPECT_EQ(caption, "Error");
  EXPECT_FALSE(ownerEnabledMeanwhile);
  EXPECT_EQ(boxNode(), nullptr);
  EXPECT_TRUE(owner_.isWindowEnabled());
  EXPECT_EQ(CWnd::focus(), &field_);
}

TEST_F(MessageBoxTest, TapOnOkAnswersOkAndATapBesideTheButtonsDoesNot) {
  const MessageBoxLayout layout = layoutOf(kLoginDenied, MB_ICONERROR);
  ASSERT_EQ(layout.buttons.size(), 1U);
  script_.then([&] {
    screen_.tap({layout.window.left + 2, layout.window.bottom - 3});
    ASSERT_NE(boxNode(), nullptr);
    tapButton(layout, 0);
  });
  EXPECT_EQ(MessageBox(owner_.handle(), kLoginDenied, "Error", MB_ICONERROR), IDOK);
  EXPECT_EQ(boxNode(), nullptr);
}

struct AnswerCase {
  const char* name;
  unsigned flags;
  int keys[3];
  int answer;
};

class MessageBoxAnswerTest : public MessageBoxTest,
                             public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswerTest, KeysGiveTheButtonsAnswers) {
  const AnswerCase& answer = GetParam();
  script_.then([&] {
    for (const int key : answer.keys) {
      if (key != 0) screen_.key(key);
    }
  });
  EXPECT_EQ(MessageBox(owner_.handle(), "Save the snapshot?", "", answer.flags), answer.answer);
  EXPECT_EQ(boxNode(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MessageBoxAnswerTest,
    ::testing::Values(AnswerCase{"EscapeOnOk", MB_OK, {VK_ESCAPE}, IDOK},
                      AnswerCase{"EscapeOnOkCancel", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
                      AnswerCase{
                          "RightEnterIsCancel", MB_OKCANCEL, {VK_RIGHT, VK_RETURN}, IDCANCEL},
                      AnswerCase{"EnterIsYes", MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
                      // Escape is no answer to a question; the box waits for Yes or No.
                      AnswerCase{"EscapeThenNo", MB_YESNO, {VK_ESCAPE, VK_RIGHT, VK_RETURN}, IDNO},
                      AnswerCase{"LeftStopsAtFirst", MB_YESNO, {VK_LEFT, VK_RETURN}, IDYES}),
    [](const ::testing::TestParamInfo<AnswerCase>& answerCase) { return answerCase.param.name; });

TEST_F(MessageBoxTest, TapOnTheSecondButtonAnswersIt) {
  const MessageBoxLayout layout = layoutOf("Delete?", MB_YESNO);
  script_.then([&] { tapButton(layout, 1); });
  EXPECT_EQ(MessageBox(owner_.handle(), "Delete?", "", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, EmptyCaptionGivesTheApplicationsName) {
  std::string caption;
  script_.then([&] {
    caption = boxNode()->text;
    screen_.key(VK_RETURN);
  });
  MessageBox(WindowHandle{}, "Live streaming server can not be connected", "", MB_ICONERROR);
  EXPECT_EQ(caption, "Pocketeye");
}

TEST_F(MessageBoxTest, QuitWhileShownEndsItWithTheEscapeAnswer) {
  script_.then([&] { screen_.system().postQuit(0); });
  EXPECT_EQ(MessageBox(owner_.handle(), "text", "", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(boxNode(), nullptr);
  EXPECT_TRUE(owner_.isWindowEnabled());
}

TEST(MessageBoxLayoutTest, CentredWrappedAndInsideTheScreen) {
  testing::HeadlessScreen screen({240, 320});
  CWindowSystem& windows = screen.system();
  const std::string words = "Liveview server can not be connected because virtual memory overruns";
  const MessageBoxLayout one = messageBoxLayout("Short", MB_ICONWARNING, windows.screen(), 96,
                                                windows.systemFont(), windows.systemFont());
  const MessageBoxLayout wrapped = messageBoxLayout(words, MB_ICONWARNING, windows.screen(), 96,
                                                    windows.systemFont(), windows.systemFont());
  EXPECT_EQ(one.window.left + one.window.right, 240);
  EXPECT_LE(std::abs(one.window.top + one.window.bottom - 320), 1);
  EXPECT_GT(wrapped.text.height(), one.text.height());
  EXPECT_EQ(wrapped.window.width(), one.window.width());
  EXPECT_LE(wrapped.text.right, wrapped.window.width());
  EXPECT_GE(wrapped.text.left, wrapped.icon.right);
  EXPECT_GE(wrapped.buttons[0].rect.top, wrapped.text.bottom);
  // Appended rather than added: g++ 12 warns falsely on operator+ of a long temporary.
  std::string longText(3000, 'w');
  longText += " end";
  const MessageBoxLayout tall = messageBoxLayout(longText, MB_OK, windows.screen(), 96,
                                                 windows.systemFont(), windows.systemFont());
  EXPECT_GE(tall.window.top, 0);
  EXPECT_LE(tall.window.bottom, 320);
  EXPECT_LE(tall.buttons[0].rect.bottom, tall.window.height());
}

TEST_F(MessageBoxTest, ErrorIconIsARedDisc) {
  const MessageBoxLayout layout = layoutOf(kLoginDenied, MB_ICONERROR);
  Argb edge = 0;
  script_.then([&] {
    screen_.settle();
    const Rect icon = layout.icon.offset(layout.window.left, layout.window.top);
    edge = screen_.system().screenPixels().pixel(icon.left + icon.width() / 2, icon.top + 2);
    screen_.key(VK_RETURN);
  });
  MessageBox(owner_.handle(), kLoginDenied, "Error", MB_ICONERROR);
  EXPECT_EQ(edge, argb(0xFF, 0xD0, 0x10, 0x10));
}

}  // namespace
}  // namespace pocketeye
