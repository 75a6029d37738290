/*
 * Types, taps, selects and scrolls in a CEdit and checks its text, selection, notifications and
 * drawing. makeEdit creates the edit, gives it the focus that the simulated keys need, and empties
 * the log shared with the parent. Positions are read and set through the EM_GETSEL and EM_SETSEL
 * messages and count code points, not bytes. MultiLineEditTest adds an edit sized for three lines
 * to test wrapping and scrolling, and the last test repeats the caret check on a larger screen.
 */
#include "controls/edit.h"

#include <gtest/gtest.h>

#include "control_test_windows.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

using testing::countPixels;
using testing::LoggedControl;

constexpr int kEditId = 5;
constexpr Rect kEditRect{10, 10, 110, 34};
const std::string kChanged = "notify:5:768";   // EN_CHANGE
const std::string kUpdated = "notify:5:1024";  // EN_UPDATE

class EditTest : public testing::ControlFixture {
 protected:
  // The focus is set before the log is cleared, so its notification does not show up in the tests.
  void makeEdit(uint32_t style, std::string_view text = "", const Rect& rect = kEditRect) {
    ASSERT_TRUE(edit.create("EDIT", text, WS_CHILD | WS_VISIBLE | style, rect, &parent, kEditId));
    edit.setFocus();
    screen.settle();
    log.clear();
  }

  std::pair<int, int> selection() {
    // Both ends start at -1, which would show in a failed comparison if the message did not write
    // them.
    int start = -1;
    int end = -1;
    edit.sendMessage(EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
    return {start, end};
  }

  // An end of -1 stands for the end of the text, and the start may be greater than the end.
  void select(int start, int end) {
    edit.sendMessage(EM_SETSEL, static_cast<WParam>(start), static_cast<LParam>(end));
  }

  long notifications(const std::string& which) { return std::ranges::count(log, which); }

  LoggedControl<CEdit> edit{log};
};

TEST_F(EditTest, KeyComesAsDownThenCharacterThenUp) {
  makeEdit(ES_AUTOHSCROLL, "ab");
  select(2, 2);
  // Starts the log afresh so that the comparison below covers the key alone.
  log.clear();
  screen.key(VK_BACK);
  // Both notifications follow "char:8", so the text is changed by the character message and not by
  // the key going down. EN_UPDATE comes before EN_CHANGE.
  EXPECT_EQ(log, (std::vector<std::string>{"keydown:8", "char:8", kUpdated, kChanged, "keyup:8"}));
  EXPECT_EQ(edit.windowText(), "a");
}

TEST_F(EditTest, TypingReplacesTheSelectionOneCodePointAtATime) {
  makeEdit(ES_AUTOHSCROLL, "h\xC3\xA9llo");  // "héllo"
  select(1, 3);
  screen.type("\xE2\x82\xAC\xF0\x9F\x98\x80");  // "€😀"
  EXPECT_EQ(edit.windowText(), "h\xE2\x82\xAC\xF0\x9F\x98\x80lo");
  EXPECT_EQ(selection(), std::make_pair(3, 3));
  EXPECT_EQ(notifications(kChanged), 2);
  // 8364 is the euro sign as one code point, not the three bytes it has in UTF-8.
  EXPECT_EQ(log.front(), "char:8364");
}

// A selection, the key pressed on it, and the text and caret that must remain. An equal start and
// end is a bare caret.
struct RemovalCase {
  const char* name;
  int start;
  int end;
  int key;
  const char* after;
  int caret;
};

class EditRemovalTest : public EditTest, public ::testing::WithParamInterface<RemovalCase> {};

// The text has four code points in nine bytes: a at 0, the euro sign at 1, the emoji at 2 and z at
// 3. Each case must give a single EN_CHANGE, however many bytes go.
TEST_P(EditRemovalTest, RemovesTheSelectionOrOneCodePoint) {
  makeEdit(ES_AUTOHSCROLL, "a\xE2\x82\xAC\xF0\x9F\x98\x80z");  // "a€😀z"
  select(GetParam().start, GetParam().end);
  screen.key(GetParam().key);
  EXPECT_EQ(edit.windowText(), GetParam().after);
  EXPECT_EQ(selection(), std::make_pair(GetParam().caret, GetParam().caret));
  EXPECT_EQ(notifications(kChanged), 1);
}

// Backspace at 3 takes the four-byte emoji before the caret and moves to 2, while Delete at 1
// takes the euro sign after it and stays. The selection from 4 back to 2 removes the emoji and z
// and leaves the caret at 2, the lower end.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditRemovalTest,
    ::testing::Values(RemovalCase{"BackspaceFourByte", 3, 3, VK_BACK,
                                  "a\xE2\x82\xAC"
                                  "z",
                                  2},
                      RemovalCase{"DeleteThreeByte", 1, 1, VK_DELETE, "a\xF0\x9F\x98\x80z", 1},
                      RemovalCase{"BackspaceSelection", 1, 3, VK_BACK, "az", 1},
                      RemovalCase{"DeleteReversedSelection", 4, 2, VK_DELETE, "a\xE2\x82\xAC", 2}),
    [](const ::testing::TestParamInfo<RemovalCase>& tested) {
      return std::string(tested.param.name);
    });

TEST_F(EditTest, ShiftAndArrowsSelectAndHomeEndMove) {
  makeEdit(ES_AUTOHSCROLL, "abcdef");
  select(2, 2);
  screen.keyDown(VK_SHIFT);
  screen.key(VK_RIGHT);
  screen.key(VK_RIGHT);
  screen.keyUp(VK_SHIFT);
  // Position 2 stays fixed while Shift is held and the other end moves to 4. Once Shift is up, End
  // and Home collapse the selection to a bare caret.
  EXPECT_EQ(selection(), std::make_pair(2, 4));
  screen.key(VK_END);
  EXPECT_EQ(selection(), std::make_pair(6, 6));
  screen.key(VK_HOME);
  EXPECT_EQ(selection(), std::make_pair(0, 0));
  select(0, -1);
  EXPECT_EQ(selection(), std::make_pair(0, 6));
}

TEST_F(EditTest, ReadOnlyRefusesTypingButStillSelects) {
  makeEdit(ES_AUTOHSCROLL | ES_READONLY, "fixed");
  screen.type("x");
  screen.key(VK_BACK);
  screen.key(VK_DELETE);
  EXPECT_EQ(edit.windowText(), "fixed");
  EXPECT_EQ(notifications(kChanged), 0);
  screen.keyDown(VK_SHIFT);
  screen.key(VK_RIGHT);
  screen.keyUp(VK_SHIFT);
  // The refused keys left the caret at 0, so one step with Shift selects the "f". The typed "F"
  // replaces it once the edit is writable.
  EXPECT_EQ(selection(), std::make_pair(0, 1));

  edit.sendMessage(EM_SETREADONLY, 0);
  EXPECT_EQ(edit.style() & ES_READONLY, 0U);
  screen.type("F");
  EXPECT_EQ(edit.windowText(), "Fixed");
}

// The desktop's keys: Ctrl+A selects all, Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes over the
// selection (a single line takes the clipboard's first line).
TEST_F(EditTest, ControlKeysCopyCutAndPasteThroughTheClipboard) {
  makeEdit(ES_AUTOHSCROLL, "127.0.0.1");
  // Shift and Control count as held between keyDown and keyUp, so the key has to be sent in
  // between.
  const auto withControl = [this](int key) {
    screen.keyDown(VK_CONTROL);
    screen.key(key);
    screen.keyUp(VK_CONTROL);
  };
  withControl('A');
  EXPECT_EQ(selection(), std::make_pair(0, 9));
  select(4, 7);
  withControl('C');
  EXPECT_EQ(screen.backEnd().clipboardText(), "0.0");
  EXPECT_EQ(edit.windowText(), "127.0.0.1");
  withControl('X');
  EXPECT_EQ(edit.windowText(), "127..1");
  screen.backEnd().setClipboardText("10.2\nsecond line");
  withControl('V');
  EXPECT_EQ(edit.windowText(), "127.10.2.1");
  // The cut left the caret at 4, and the four characters of "10.2" move it to 8. The second line
  // of the clipboard is dropped.
  EXPECT_EQ(selection(), std::make_pair(8, 8));
  screen.key('C');
  EXPECT_EQ(screen.backEnd().clipboardText(), "10.2\nsecond line") << "C alone copies nothing";
}

// A password never leaves its field; a read-only text is copied but never changed.
TEST_F(EditTest, APasswordIsNeitherCopiedNorCutAndReadOnlyTextIsOnlyCopied) {
  const auto selectAllAnd = [this](int key) {
    screen.keyDown(VK_CONTROL);
    screen.key('A');
    screen.key(key);
    screen.keyUp(VK_CONTROL);
  };
  makeEdit(ES_AUTOHSCROLL | ES_PASSWORD, "s3cret");
  // A known text on the clipboard, so that any copy that should not happen would show by
  // overwriting it.
  screen.backEnd().setClipboardText("before");
  selectAllAnd('C');
  selectAllAnd('X');
  EXPECT_EQ(screen.backEnd().clipboardText(), "before");
  EXPECT_EQ(edit.windowText(), "s3cret");
  // The window has to go before makeEdit can create a new one with the same object.
  edit.destroyWindow();

  makeEdit(ES_AUTOHSCROLL | ES_READONLY, "1.2.0");
  selectAllAnd('X');
  EXPECT_EQ(edit.windowText(), "1.2.0");
  EXPECT_EQ(screen.backEnd().clipboardText(), "before") << "a cut that cannot cut copies nothing";
  // The clipboard still holds "before", so there is something to paste, and the read-only edit
  // must refuse it.
  selectAllAnd('V');
  EXPECT_EQ(edit.windowText(), "1.2.0");
  selectAllAnd('C');
  EXPECT_EQ(screen.backEnd().clipboardText(), "1.2.0");
}

TEST_F(EditTest, ReplaceSelAndSetTextComeFromTheProgram) {
  makeEdit(ES_AUTOHSCROLL | ES_READONLY, "one");
  select(0, -1);
  // ES_READONLY holds back the user's keys but not this message from the program. The new text has
  // four bytes and three code points, so the caret ends at 3.
  edit.sendMessage(EM_REPLACESEL, 0, reinterpret_cast<LParam>("tw\xC3\xB6"));
  EXPECT_EQ(edit.windowText(), "tw\xC3\xB6");
  EXPECT_EQ(selection(), std::make_pair(3, 3));
  edit.setWindowText("three");
  // Setting the whole text puts the caret at the start, unlike the replacement above. Both are
  // told as a change.
  EXPECT_EQ(selection(), std::make_pair(0, 0));
  EXPECT_EQ(notifications(kChanged), 2);
}

TEST_F(EditTest, LimitStopsTyping) {
  makeEdit(ES_AUTOHSCROLL);
  edit.sendMessage(EM_LIMITTEXT, 3);
  // The literal is split because "b" is a hex digit and would be read as part of the escape before
  // it. The limit counts code points: three fit, though they take four bytes, and the "d" is
  // refused.
  screen.type(
      "\xC3\xA4"
      "bcd");
  EXPECT_EQ(edit.windowText(),
            "\xC3\xA4"
            "bc");
}

TEST_F(EditTest, PasswordShowsAStarForEachCodePoint) {
  makeEdit(ES_AUTOHSCROLL | ES_PASSWORD,
           "\xC3\xA4"
           "b\xE2\x82\xAC");
  // A plain edit with three real stars, 40 pixels lower, serves as the picture the password field
  // must match. One star per byte would give six.
  LoggedControl<CEdit> stars{log};
  ASSERT_TRUE(stars.create("EDIT", "***", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                           kEditRect.offset(0, 40), &parent, kEditId + 1));
  // Takes the focus away so that no caret is drawn in either field.
  parent.setFocus();
  screen.settle();
  const CDibSection& pixels = screen.system().screenPixels();
  int differences = 0;
  for (int y = kEditRect.top; y < kEditRect.bottom; ++y)
    for (int x = kEditRect.left; x < kEditRect.right; ++x)
      differences += pixels.pixel(x, y) != pixels.pixel(x, y + 40) ? 1 : 0;
  EXPECT_EQ(differences, 0);
  // Two empty fields would match as well, so this makes sure there is something black to compare.
  EXPECT_GT(countPixels(pixels, kEditRect, 0), 0) << "the stars should show";
  EXPECT_EQ(edit.windowText(),
            "\xC3\xA4"
            "b\xE2\x82\xAC");
}

TEST_F(EditTest, AutoScrollKeepsTheCaretInViewWhileTyping) {
  makeEdit(ES_AUTOHSCROLL);
  screen.type(std::string(60, 'W'));
  EXPECT_EQ(edit.windowText(), std::string(60, 'W'));
  const Point caret = edit.caretPosition();
  // Sixty wide letters overflow the field, so the text must have scrolled: the caret is in the
  // right half but still inside.
  EXPECT_GT(caret.x, edit.clientRect().width() / 2);
  EXPECT_LT(caret.x, edit.clientRect().width());
  screen.key(VK_HOME);
  // With the text scrolled back, 2 is the left margin where the first character starts.
  EXPECT_EQ(edit.caretPosition().x, 2) << "back to the start, the text scrolls back";
}

TEST_F(EditTest, WithoutAutoScrollTypingStopsAtTheRightEdge) {
  // Without ES_AUTOHSCROLL a character that would pass the right edge is refused, so some of the
  // sixty are taken and the rest are lost.
  makeEdit(0);
  screen.type(std::string(60, 'W'));
  const std::size_t typed = edit.windowText().size();
  EXPECT_GT(typed, 0U);
  EXPECT_LT(typed, 60U);
  EXPECT_LT(edit.caretPosition().x, edit.clientRect().width());
}

TEST_F(EditTest, CaretIsDrawnAtItsPlaceAndBlinks) {
  makeEdit(ES_AUTOHSCROLL, "o  o");
  // Puts the caret between the two spaces, where no letter can blacken the pixels counted below.
  select(2, 2);
  edit.killTimer(CEdit::kCaretTimer);  // the test drives the blinking
  screen.settle();
  const Point caret = edit.clientToScreen(edit.caretPosition());
  // One pixel wide and 8 high, starting at the top of the caret. All 8 are black while it shows,
  // and fewer once the timer message has hidden it.
  const Rect column{caret.x, caret.y, caret.x + 1, caret.y + 8};
  const CDibSection& pixels = screen.system().screenPixels();
  EXPECT_EQ(countPixels(pixels, column, 0), 8);
  edit.sendMessage(WM_TIMER, CEdit::kCaretTimer);
  screen.settle();
  EXPECT_LT(countPixels(pixels, column, 0), 8);
}

TEST_F(EditTest, TapPlacesTheCaretAndDragSelects) {
  makeEdit(ES_AUTOHSCROLL, "abcdef");
  // The edit had the focus from makeEdit, so it is taken away to show that the tap brings it back.
  parent.setFocus();
  const Point left{kEditRect.left + 1, 20};
  const Point right{kEditRect.right - 2, 20};
  // Beyond the end of the text, so the caret goes behind the last character, at 6.
  screen.tap(right);
  EXPECT_EQ(screen.system().focus(), edit.handle());
  EXPECT_EQ(selection(), std::make_pair(6, 6));
  screen.press(left);  // far from the last tap, so no double tap
  EXPECT_EQ(selection(), std::make_pair(0, 0));
  screen.drag({kEditRect.left + 60, 20});
  screen.release(right);
  // The press fixed one end at 0, and the release point sets the other.
  EXPECT_EQ(selection(), std::make_pair(0, 6));
}

TEST_F(EditTest, DoubleTapSelectsTheWord) {
  makeEdit(ES_AUTOHSCROLL, "one two");
  // The point is in client coordinates and lies right of the text, which still picks the last
  // word, positions 4 to 7.
  edit.sendMessage(WM_LBUTTONDBLCLK, 0, makePointLParam(kEditRect.width() - 2, 10));
  EXPECT_EQ(selection(), std::make_pair(4, 7));
}

TEST_F(EditTest, AnObjectBoundLaterTakesTheTextOver) {
  // Creates the window through the system without a C++ object, as happens with the items of a
  // dialog.
  const WindowHandle item =
      screen.system().createWindow("EDIT", "abc", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, kEditRect,
                                   parent.handle(), kEditId, nullptr);
  ASSERT_TRUE(item);
  // Binds the object to the existing window found by its id. The object must pick up "abc", or
  // selecting everything would not give 0 to 3.
  ASSERT_TRUE(edit.subclassDlgItem(kEditId, parent));
  select(0, -1);
  EXPECT_EQ(selection(), std::make_pair(0, 3));
  edit.setFocus();
  screen.type("x");
  EXPECT_EQ(edit.windowText(), "x");
}

TEST_F(EditTest, FocusChangesAreNotified) {
  makeEdit(ES_AUTOHSCROLL);
  parent.setFocus();
  edit.setFocus();
  // The first entry is for losing the focus and the second for getting it back.
  EXPECT_EQ(log, (std::vector<std::string>{"notify:5:512", "notify:5:256"}));
}

class MultiLineEditTest : public EditTest {
 protected:
  // Room for three lines of the system font.
  void makeMultiLine(uint32_t style, std::string_view text) {
    // Three line heights plus 2 pixels, so the tests can count on exactly three visible lines.
    makeEdit(ES_MULTILINE | style, text, {10, 10, 110, 10 + 3 * lineHeight() + 2});
  }

  static int lineHeight() {
    CDeviceContext measurer;
    measurer.selectFont(CWindowSystem::current().systemFont());
    // Even an empty text has the line height of the font as its cy. A screen must exist, since the
    // font comes from the current window system.
    return measurer.textExtent("").cy;
  }

  intptr_t firstVisibleLine() { return edit.sendMessage(EM_GETFIRSTVISIBLELINE); }
};

TEST_F(MultiLineEditTest, FirstVisibleLineFollowsTheCaretAndTheScrollBar) {
  makeMultiLine(ES_AUTOVSCROLL, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8");
  EXPECT_EQ(edit.sendMessage(EM_GETLINECOUNT), 8);
  EXPECT_EQ(firstVisibleLine(), 0);
  // Seven lines of a digit and a two-character break make 21 positions, and the last digit makes
  // 22. To show line index 7 as the last of three, the view starts at 5.
  select(22, 22);  // the end, on line 8
  EXPECT_EQ(firstVisibleLine(), 5);
  screen.key(VK_UP);
  screen.key(VK_UP);
  screen.key(VK_UP);
  EXPECT_EQ(firstVisibleLine(), 4);
  edit.sendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(firstVisibleLine(), 0);
  edit.sendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(firstVisibleLine(), 1);
  edit.sendMessage(WM_VSCROLL, SB_BOTTOM);
  // The lowest start is 8 - 3 = 5, so the view does not scroll past the last line.
  EXPECT_EQ(firstVisibleLine(), 5);
  EXPECT_EQ(edit.sendMessage(EM_GETFIRSTVISIBLELINE), 5);
}

TEST_F(MultiLineEditTest, VerticalScrollStyleShowsTheBarWithTheLines) {
  makeMultiLine(ES_READONLY | ES_AUTOHSCROLL, "1\r\n2\r\n3\r\n4\r\n5");
  EXPECT_FALSE(edit.scrollBarShown(SB_VERT));
  edit.modifyStyle(0, WS_VSCROLL);
  screen.settle();
  EXPECT_TRUE(edit.scrollBarShown(SB_VERT));
  // The range runs over line indexes, so five lines give a maximum of 4, and the page is the three
  // lines that fit.
  EXPECT_EQ(edit.scrollInfo(SB_VERT).maximum, 4);
  EXPECT_EQ(edit.scrollInfo(SB_VERT).page, 3U);
  // The thumb position travels in the high word. Position 2 is 5 - 3, the furthest this text can
  // scroll.
  edit.sendMessage(WM_VSCROLL, makeWParam(SB_THUMBTRACK, 2));
  EXPECT_EQ(firstVisibleLine(), 2);
  EXPECT_EQ(edit.scrollPos(SB_VERT), 2);
}

TEST_F(MultiLineEditTest, WrapsWordsUnlessItScrollsSideways) {
  const std::string words = "one two three four five six seven eight nine ten";
  makeMultiLine(ES_AUTOVSCROLL, words);
  EXPECT_GT(edit.sendMessage(EM_GETLINECOUNT), 1);
  // Frees the object for a second window with the other style.
  edit.destroyWindow();
  makeMultiLine(ES_AUTOVSCROLL | ES_AUTOHSCROLL, words);
  EXPECT_EQ(edit.sendMessage(EM_GETLINECOUNT), 1);
}

TEST_F(MultiLineEditTest, ReturnBreaksTheLineOnlyWhenTheEditWantsIt) {
  makeMultiLine(ES_AUTOVSCROLL, "ab");
  select(1, 1);
  screen.key(VK_RETURN);
  // Without ES_WANTRETURN the edit leaves the key unused, and the text stays whole.
  EXPECT_EQ(edit.windowText(), "ab");
  edit.modifyStyle(0, ES_WANTRETURN);
  screen.key(VK_RETURN);
  EXPECT_EQ(edit.windowText(), "a\r\nb");
  EXPECT_EQ(edit.sendMessage(EM_GETLINECOUNT), 2);
  // The caret is behind the "\r\n" here, so a single Backspace has to take both characters.
  screen.key(VK_BACK);
  EXPECT_EQ(edit.windowText(), "ab") << "the line break goes as a whole";
}

TEST_F(MultiLineEditTest, WithoutVerticalScrollTypingStopsAtTheBottom) {
  makeMultiLine(ES_WANTRETURN, "");
  for (int line = 0; line < 6; ++line)
    screen.key(VK_RETURN);
  // Two breaks fill the three lines. The other four are refused, and the view stays at the top.
  EXPECT_EQ(edit.sendMessage(EM_GETLINECOUNT), 3);
  EXPECT_EQ(firstVisibleLine(), 0);
}

TEST(EditOnVgaTest, CaretAndMarginGrowWithTheResolution) {
  // Twice the usual width and height, so distances given in pixels should double.
  testing::HeadlessScreen screen({480, 640});
  std::vector<std::string> log;
  testing::ControlParent parent{log};
  ASSERT_TRUE(parent.create("Frame", "", WS_POPUP | WS_VISIBLE, {0, 0, 480, 640}, nullptr, 0));
  CEdit edit;
  ASSERT_TRUE(edit.create("EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, {20, 20, 220, 68},
                          &parent, 1));
  edit.setFocus();
  edit.killTimer(CEdit::kCaretTimer);  // the caret stays shown
  screen.settle();
  // Twice the margin of 2 that the edit has on the small screen.
  EXPECT_EQ(edit.caretPosition().x, 4);
  const Point caret = edit.clientToScreen(edit.caretPosition());
  const CDibSection& pixels = screen.system().screenPixels();
  // Looks at three pixels of the caret's top row and expects two black ones, so a caret of one or
  // of three pixels would fail.
  EXPECT_EQ(countPixels(pixels, {caret.x, caret.y, caret.x + 3, caret.y + 1}, 0), 2);
}

}  // namespace
}  // namespace pocketeye
