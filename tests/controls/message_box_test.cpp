/*
 * Checks the modal message box in two ways: by showing it on a headless screen, and by calling
 * messageBoxLayout and examining the rectangles it returns. MessageBox returns only once the box
 * is answered or a quit arrives, so a test first queues its steps on script_, which run while the
 * box is up, and then makes the call. The steps send keys or taps and store what they see in
 * locals, which are compared after the call returns. Taps are aimed with a layout computed
 * separately from the same text and flags.
 */
#include "controls/message_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_support.h"
#include "gfx/text_layout.h"
#include "support/headless_screen.h"
#include "support/modal_script.h"

namespace pocketeye {
namespace {

constexpr const char* kLoginDenied = "Login denied. Please enter user name and password again";

// Gives each test a top-level owner with a focused child field, so that disabling the owner and
// giving back the focus can both be observed.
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
    // A null result also serves the tests as proof that the box has closed.
    const CWindowTree& tree = screen_.system().tree();
    for (const WindowHandle top : tree.topLevels()) {
      const WindowNode* node = tree.find(top);
      if (node != nullptr && node->className == "MessageBox") return node;
    }
    return nullptr;
  }

  // Works out where the parts of the box lie without showing it. Pass the same text and flags as
  // to MessageBox: they decide the wrapping and the buttons, so other values would send the taps
  // to the wrong place. If the bold font cannot be opened, the system font takes its place.
  MessageBoxLayout layoutOf(const std::string& text, unsigned flags) {
    CWindowSystem& windows = screen_.system();
    const std::optional<CFont> bold = windows.fonts().open({"Tahoma", 8, true, false});
    return messageBoxLayout(text, flags, windows.screen(), windows.dotsPerInch(),
                            windows.systemFont(), bold ? &*bold : windows.systemFont());
  }

  void tapButton(const MessageBoxLayout& layout, std::size_t index) {
    // Button rectangles are relative to the box, while taps use screen coordinates, hence the
    // shift by the window's corner.
    const Rect button = layout.buttons.at(index).rect.offset(layout.window.left, layout.window.top);
    screen_.tap({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  }

  // Declared first on purpose: members are destroyed in reverse order, so the screen outlives the
  // windows and the script that use it.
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
  // The handle passed is the child field's, yet it is the top-level window above it that must be
  // disabled. Afterwards the focus has to be back on the field itself.
  EXPECT_EQ(MessageBox(field_.handle(), kLoginDenied, "Error", MB_ICONERROR), IDOK);
  EXPECT_EQ(caption, "Error");
  EXPECT_FALSE(ownerEnabledMeanwhile);
  EXPECT_EQ(boxNode(), nullptr);
  EXPECT_TRUE(owner_.isWindowEnabled());
  EXPECT_EQ(CWnd::focus(), &field_);
}

// The screen changes while the box is up (the window leaves full screen, the device turns): the
// box stays whole in the middle of the new screen, and an answer still reaches it.
TEST_F(MessageBoxTest, AChangedScreenKeepsTheBoxInItsMiddle) {
  std::vector<Rect> shown;
  for (const Size size : {Size{800, 480}, Size{240, 320}}) {
    // The size is captured by value because the step runs inside MessageBox, when this loop and
    // its variable are gone. The vector outlives the steps and can be held by reference.
    script_.then([&, size] {
      screen_.system().setScreenSize(size);
      const WindowNode* box = boxNode();
      ASSERT_NE(box, nullptr);
      shown.push_back(box->rect);
    });
  }
  // Steps run in the order they were queued, so the answer comes after both size changes and
  // shown[0] belongs to the 800x480 screen.
  script_.then([&] { screen_.key(VK_RETURN); });
  EXPECT_EQ(MessageBox(field_.handle(), kLoginDenied, "Error", MB_ICONERROR), IDOK);
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& [size, rect] :
       {std::pair{Size{800, 480}, shown[0]}, {Size{240, 320}, shown[1]}}) {
    const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy);
    EXPECT_TRUE((Rect{0, 0, size.cx, size.cy}.holds(rect))) << name;
    // In a centred box left + right equals the screen's width, except that an odd remainder shifts
    // it by one: a box 101 wide on 240 runs from 69 to 170, which adds up to 239.
    EXPECT_LE(std::abs(rect.left + rect.right - size.cx), 1) << name;
    EXPECT_LE(std::abs(rect.top + rect.bottom - size.cy), 1) << name;
  }
}

TEST_F(MessageBoxTest, TapOnOkAnswersOkAndATapBesideTheButtonsDoesNot) {
  const MessageBoxLayout layout = layoutOf(kLoginDenied, MB_ICONERROR);
  ASSERT_EQ(layout.buttons.size(), 1U);
  script_.then([&] {
    // Two dots in from the left edge and three up from the bottom is still inside the box but
    // clear of the button, so the box must stay up.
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
  // Pressed in order; a row with fewer than three leaves the rest zero, and the test skips those.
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

// The first button is chosen at the start, so Enter alone means Yes and Right then Enter means the
// second button. Escape gives Cancel where there is one and OK where that is the only button. Left
// on the first button does not wrap round to the last.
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
  // The empty handle shows that the box also works without an owner. The answer is ignored, since
  // only the caption matters here.
  MessageBox(WindowHandle{}, "Live streaming server can not be connected", "", MB_ICONERROR);
  EXPECT_EQ(caption, "Pocketeye");
}

TEST_F(MessageBoxTest, QuitWhileShownEndsItWithTheEscapeAnswer) {
  // No button is pressed at all. The quit has to end the wait, and the owner must be enabled again
  // just as after a normal answer.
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
  // Both boxes have the same width, so the longer message can only make its box taller.
  EXPECT_EQ(wrapped.window.width(), one.window.width());
  EXPECT_LE(wrapped.text.right, wrapped.window.width());
  EXPECT_GE(wrapped.text.left, wrapped.icon.right);
  EXPECT_GE(wrapped.buttons[0].rect.top, wrapped.text.bottom);
  // Appended rather than added: g++ 12 warns falsely on operator+ of a long temporary.
  std::string longText(3000, 'w');
  // One unbroken word of 3000 letters needs far more room than the screen has. The window must
  // still end within 320 dots and the button within the window, or the box could not be answered
  // by a tap.
  longText += " end";
  const MessageBoxLayout tall = messageBoxLayout(longText, MB_OK, windows.screen(), 96,
                                                 windows.systemFont(), windows.systemFont());
  EXPECT_GE(tall.window.top, 0);
  EXPECT_LE(tall.window.bottom, 320);
  EXPECT_LE(tall.buttons[0].rect.bottom, tall.window.height());
}

// Every line of the text, broken as the box draws it, fits its rectangle: nothing is cut.
void expectWholeText(const MessageBoxLayout& layout, const std::string& text, const CFont& font,
                     const std::string& name) {
  // The wrap mode also breaks inside words, so a path longer than a line is split and does not
  // stick out. The lines are broken at the layout's own text width, which ties this check to the
  // rectangle under test.
  const std::vector<std::string> lines = CTextLayout::lines(font, text, layout.text.width(), false,
                                                            CTextLayout::Wrap::kAlsoInsideWords);
  for (const std::string& line : lines)
    EXPECT_LE(font.textWidth(line).value_or(0), layout.text.width()) << name << ": " << line;
  // Ten lines of 14 dots, for example, need a text rectangle at least 140 dots high; a lower one
  // would lose the last lines.
  EXPECT_LE(static_cast<int>(lines.size()) * lineHeight(&font), layout.text.height()) << name;
}

// The message a user cannot act on without its path: at every screen size the path breaks at
// its slashes and the box, grown where it must be, stays on the screen.
TEST(MessageBoxLayoutTest, ALongPathIsShownWholeAtEveryScreenSize) {
  const std::string text =
      "No login is possible without the installation's password key: set passwordKey in "
      "/home/a-rather-long-user-name/.config/pocketeye/pocketeye.conf, or "
      "POCKETEYE_PASSWORD_KEY.";
  std::string manyLines;
  // Enough text to push the box to its greatest width on all the sizes below.
  for (int line = 0; line < 40; ++line)
    manyLines += "The recorder said something long again. ";
  for (const Size size : {Size{240, 320}, Size{320, 240}, Size{480, 640}, Size{640, 480},
                          Size{480, 800}, Size{800, 480}}) {
    testing::HeadlessScreen screen(size);
    CWindowSystem& windows = screen.system();
    const CFont& font = *windows.systemFont();
    const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy);
    const Rect onScreen{0, 0, size.cx, size.cy};
    const MessageBoxLayout path =
        messageBoxLayout(text, MB_ICONERROR, size, windows.dotsPerInch(), &font, &font);
    expectWholeText(path, text, font, name);
    EXPECT_TRUE(onScreen.holds(path.window)) << name;

    const MessageBoxLayout grown =
        messageBoxLayout(manyLines, MB_OK, size, windows.dotsPerInch(), &font, &font);
    // The margin is 8 dots at 96 dots per inch and grows with the resolution. At 96 a screen 240
    // wide leaves the box 240 - 2 * 8 = 224.
    const int margin = 8 * windows.dotsPerInch() / 96;
    EXPECT_EQ(grown.window.width(), size.cx - 2 * margin) << name << ": the box takes the width";
    const Rect withinMargins{margin, margin, size.cx - margin, size.cy - margin};
    EXPECT_TRUE(withinMargins.holds(grown.window)) << name;
  }
}

TEST_F(MessageBoxTest, ErrorIconIsARedDisc) {
  const MessageBoxLayout layout = layoutOf(kLoginDenied, MB_ICONERROR);
  Argb edge = 0;
  script_.then([&] {
    // Settled first, so that the pixel is read from a box that has been painted.
    screen_.settle();
    const Rect icon = layout.icon.offset(layout.window.left, layout.window.top);
    // The middle column, two dots below the icon's top, lies just inside the rim of the disc. A
    // square icon would have the colour here too, but a disc drawn too small or too low would not.
    edge = screen_.system().screenPixels().pixel(icon.left + icon.width() / 2, icon.top + 2);
    screen_.key(VK_RETURN);
  });
  MessageBox(owner_.handle(), kLoginDenied, "Error", MB_ICONERROR);
  EXPECT_EQ(edge, argb(0xFF, 0xD0, 0x10, 0x10));
}

}  // namespace
}  // namespace pocketeye
