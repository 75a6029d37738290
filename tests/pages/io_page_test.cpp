/*
 * Runs the I/O page against a scripted recorder and checks its device list, pin rows, switches,
 * paging and focus moves. States travel in two steps that the tests trigger apart: poll queries
 * the recorder and tells the page that a pass is done, then tick sends the refresh timer, at which
 * the controls take the new states over. In the other direction a press on a switch becomes a
 * FORCEOUTPUT request, sent on the session's thread and read back from the recorder's request
 * list. One test leaves the page's own poller running to try the same path across threads.
 */
#include "pages/io_page2.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io_answers.h"
#include "protocol/session_fixture.h"
#include "support/headless_screen.h"
#include "support/posted_tasks.h"
#include "ui/skinned_frame.h"

namespace pocketeye {
namespace {

using testing::headerOf;
using testing::kHallAndYard;
using testing::kHallModule;
using testing::kYardModule;

constexpr int kList = CIOPage2::kDeviceListId;
// The first id of a column. The lines below it follow by one, so kIn1 + 2 is the name on the third
// line.
constexpr int kIn1 = CIOPage2::kFirstInputNameId;
constexpr int kOut1 = CIOPage2::kFirstOutputNameId;
constexpr int kInPoint1 = CIOPage2::kFirstInputPointId;
constexpr int kSwitch1 = CIOPage2::kFirstOutputPointId;
constexpr int kInUp = CIOPage2::kInputsUpId;
constexpr int kInDown = CIOPage2::kInputsDownId;
constexpr int kOutUp = CIOPage2::kOutputsUpId;
constexpr int kOutDown = CIOPage2::kOutputsDownId;
// What focusedId gives when the focus has left the page for the frame. It is negative so that it
// differs from control ids and from the 0 for a focus anywhere else.
constexpr int kFrameFocus = -1;

constexpr int kBackgroundBitmap = 481;  // the main dialog's, under its pages
constexpr Size kPortrait{480, 640};
constexpr Size kLandscape{640, 480};

// Input 1 of every device active, output 1 on, all pins in use.
constexpr const char* kFirstPinsSet =
    "ZASP/1.0 200 OK\r\nInput-Status: 1\r\nOutput-Status: 1\r\n\r\n";

// One module with two inputs and no outputs.
constexpr const char* kInputsOnly =
    "ZASP/1.0 200 OK\r\n"
    "Device-Count: 1\r\n"
    "Device-Name: Doors\r\n"
    "Pin-Number: 2:0\r\n"
    "Pin-Name: Front:Back:\r\n"
    "Pin-DO-Access: \r\n"
    "Device-ID: 1:2:\r\n"
    "Module-ID: 3\r\n"
    "\r\n";

constexpr const char* kNoDevices = "ZASP/1.0 200 OK\r\nDevice-Count: 0\r\n\r\n";

// One FORCEOUTPUT request, as the texts of its headers. The pin is the recorder's own number and
// not the row: with the enable mask 10 the second row sends pin 3. Status 1 asks for on, 0 for
// off.
struct Switch {
  std::string device;
  std::string pin;
  std::string status;
  bool operator==(const Switch&) const = default;
};

// googletest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Switch.
void PrintTo(const Switch& s, std::ostream* out) {
  *out << s.device << " pin " << s.pin << " status " << s.status;
}

class IoPageTest : public testing::SessionFixture {
 protected:
  // The page on a screen of that size over the recorder's devices. Its poller is switched off at
  // once, so that the test decides when a poll happens; open ends with one poll and its tick.
  // Given a rest, the poller goes on polling with it instead.
  void open(const char* ioDevices, Size size = kPortrait,
            std::optional<uint32_t> pollRestMs = std::nullopt) {
    recorder->answer("QUERYIODEV", ioDevices);
    // Tests assign pinStates before open. After it they give the recorder a new answer directly.
    recorder->answer("QUERYPINSTATE", pinStates);
    recorder->answer("FORCEOUTPUT", "ZASP/1.0 200 OK\r\n\r\n");
    ASSERT_EQ(connectTo(testing::kHarrier32Login), 0);
    screen.emplace(size);
    const Rect whole{0, 0, size.cx, size.cy};
    ASSERT_TRUE(frame.create("Frame", "", WS_VISIBLE, whole, nullptr, 0));
    page = std::make_unique<CIOPage2>(*controller, pollRestMs.value_or(CPinStatePoller::kRestMs));
    page->setKeyNavigation(true);
    page->setBackground(kBackgroundBitmap, CBackgroundDlg::kStretchBackground);
    ASSERT_TRUE(page->createModeless(frame));
    page->showWindow(SW_SHOW);
    page->moveWindow(whole);
    screen->settle();
    // Here the poller keeps running and no first poll or tick is made, so the test has to wait for
    // the states itself.
    if (pollRestMs) return;
    page->poller()->sendCommand(CPinStatePoller::kPollingOff);
    poll();
    tick();
  }

  // What one pass of the poller does, after the switches asked for before it.
  void poll() {
    // Switches go out on the session's thread. Without this wait a query could overtake one and
    // bring back the state from before it.
    testing::waitForPostedTasks(*controller);
    for (std::size_t device = 0; device < controller->ioDeviceCount(); ++device)
      static_cast<void>(controller->queryPinState(device));
    controller->buildPinLists();
    // The controls keep what they show after this call; tick makes the change visible.
    page->pinStatesChanged(CPinStatePoller::kPassDone);
  }
  void tick() {
    page->sendMessage(WM_TIMER, CIOPage2::kRefreshTimer);
    screen->settle();
  }

  CWnd& item(int id) { return *page->dlgItem(id); }
  // The cast to a reference throws for an id of another kind of control, so a wrong id fails the
  // test instead of giving a meaningless mode.
  int mode(int id) { return dynamic_cast<CModeImageButton&>(item(id)).mode(); }
  bool shown(int id) { return (item(id).style() & WS_VISIBLE) != 0; }
  bool enabled(int id) { return item(id).isWindowEnabled(); }
  // Hidden lines are left out, so a device with two inputs gives two names and not three.
  std::vector<std::string> inputNames() {
    std::vector<std::string> names;
    for (int line = 0; line < CIOPage2::kLines; ++line) {
      if (shown(kIn1 + line)) names.push_back(item(kIn1 + line).windowText());
    }
    return names;
  }
  int focusedId() {
    CWnd* focused = CWnd::focus();
    if (focused == &frame) return kFrameFocus;
    return focused != nullptr && focused->parent() == page.get() ? focused->dlgCtrlId() : 0;
  }

  void tap(int id) {
    const Rect rect = item(id).windowRect();
    screen->tap({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
  void enterOn(int id) {
    item(id).setFocus();
    screen->key(VK_RETURN);
  }
  void choose(int listItem) {
    auto& list = dynamic_cast<CComboBox&>(item(kList));
    list.setCurSel(listItem);
    // Selecting from code sends no CBN_SELCHANGE in the Win32 model, so the message a user's
    // choice would cause is sent here.
    page->sendMessage(WM_COMMAND, makeWParam(kList, CBN_SELCHANGE),
                      static_cast<LParam>(list.handle().value));
  }

  // The switches sent, once the session's thread has sent those asked for.
  std::vector<Switch> switches() {
    // The list covers the whole connection, not just what came since the last call. Tests
    // therefore compare it whole, count it or look at its last entry.
    testing::waitForPostedTasks(*controller);
    std::vector<Switch> sent;
    for (const std::string& head : recorder->requests()) {
      if (!head.starts_with("FORCEOUTPUT ")) continue;
      sent.push_back({headerOf(head, "Device-Name"), headerOf(head, "Output-Pin"),
                      headerOf(head, "Output-Status")});
    }
    return sent;
  }

  std::string pinStates = kFirstPinsSet;
  // Filled in open, where the size is known. It is declared before the frame and the page, whose
  // windows live on it, so that both are destroyed first.
  std::optional<testing::HeadlessScreen> screen;
  testing::CSkinnedFrame frame;
  std::unique_ptr<CIOPage2> page;
};

TEST_F(IoPageTest, TheListHoldsTheDevicesInOrderAndTheFirstIsShown) {
  open(kHallAndYard);
  auto& list = dynamic_cast<CComboBox&>(item(kList));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.lbText(0), "Hall");
  EXPECT_EQ(list.lbText(1), "Yard");
  EXPECT_EQ(list.itemData(1), static_cast<LParam>(kYardModule));
  EXPECT_EQ(list.curSel(), 0);
  // Hall has five inputs, but the page has three lines.
  EXPECT_EQ(inputNames(), (std::vector<std::string>{"In 1", "In 2", "In 3"}));
  EXPECT_EQ(item(kOut1).windowText(), "Siren");
  EXPECT_FALSE(shown(kOut1 + 2));
  EXPECT_FALSE(shown(kSwitch1 + 2));
  // Input-Status 1 has just bit 0 set: the first input is on, the second off.
  EXPECT_EQ(mode(kInPoint1), PinRow::kOn);
  EXPECT_EQ(mode(kInPoint1 + 1), PinRow::kOff);
  EXPECT_EQ(mode(kSwitch1), PinRow::kOn);
}

TEST_F(IoPageTest, FiveInputsPageToTheLastThreeAndTheFocusLeavesTheDisabledKey) {
  open(kHallAndYard);
  EXPECT_FALSE(enabled(kInUp));
  EXPECT_FALSE(enabled(kOutUp));
  EXPECT_FALSE(enabled(kOutDown)) << "two outputs fit";
  // Five inputs on three lines leave the first row a range of 0 to 2, and a press moves it by one.
  // Two presses reach In 3 to In 5, where the down key has nothing left to show.
  enterOn(kInDown);
  EXPECT_EQ(inputNames(), (std::vector<std::string>{"In 2", "In 3", "In 4"}));
  EXPECT_TRUE(enabled(kInUp));
  tap(kInDown);
  EXPECT_EQ(inputNames(), (std::vector<std::string>{"In 3", "In 4", "In 5"}));
  EXPECT_FALSE(enabled(kInDown));
  // The tapped down key had the focus when it was disabled. The focus moves to the up key, so the
  // Return below still pages.
  EXPECT_EQ(focusedId(), kInUp);
  EXPECT_EQ(mode(kInPoint1), PinRow::kOff) << "the lines show the states of their new rows";
  screen->key(VK_RETURN);
  EXPECT_EQ(inputNames(), (std::vector<std::string>{"In 2", "In 3", "In 4"}));
}

// The masks are decimal: 10 is 2 + 8, bits 1 and 3, so the two rows stand for pins 1 and 3.
// Input-Status 8 is bit 3 and lights the second row; Output-Status 2 is bit 1 and lights the
// first. A row that used its own index as the bit would show other states.
TEST_F(IoPageTest, TheEnableMasksGiveThePinNumbersAndTheirStatusBits) {
  pinStates =
      "ZASP/1.0 200 OK\r\nInput-Status: 8\r\nOutput-Status: 2\r\n"
      "Input-Enable: 10\r\nOutput-Enable: 10\r\n\r\n";
  open(kHallAndYard);
  // Hall's rows were made before the recorder told its masks; the poll renumbers them.
  tap(kSwitch1);
  choose(1);
  ASSERT_EQ(page->inputRows().size(), 2u);
  EXPECT_EQ(page->inputRows()[0].pinNumber, 1);
  EXPECT_EQ(page->inputRows()[1].pinNumber, 3);
  EXPECT_EQ(mode(kInPoint1), PinRow::kOff);
  EXPECT_EQ(mode(kInPoint1 + 1), PinRow::kOn);
  EXPECT_EQ(mode(kSwitch1), PinRow::kOn);
  EXPECT_EQ(mode(kSwitch1 + 1), PinRow::kOff);
  tap(kSwitch1 + 1);
  // Hall's first output, pin 1, was on, so the tap asked for 0; Yard's second, pin 3, was off, so
  // it asked for 1.
  EXPECT_EQ(switches(), (std::vector<Switch>{{"Hall", "1", "0"}, {"Yard", "3", "1"}}));
}

TEST_F(IoPageTest, ASwitchIsGreenAtOnceAndTheRecorderDecidesAtTheTickAfterTheNextPoll) {
  // The output starts off, so the first press asks for 1. Once the recorder has reported 1, the
  // last tap asks for 0.
  pinStates = "ZASP/1.0 200 OK\r\nOutput-Status: 0\r\n\r\n";
  open(kHallAndYard);
  ASSERT_EQ(mode(kSwitch1), PinRow::kOff);
  enterOn(kSwitch1);
  EXPECT_EQ(mode(kSwitch1), PinRow::kSwitching);
  EXPECT_EQ(switches(), (std::vector<Switch>{{"Hall", "0", "1"}}));
  tick();
  EXPECT_EQ(mode(kSwitch1), PinRow::kSwitching) << "no poll since the switch";
  tap(kSwitch1);
  EXPECT_EQ(switches().size(), 1u) << "a switch waiting for the recorder is not pressed again";

  recorder->answer("QUERYPINSTATE", "ZASP/1.0 200 OK\r\nOutput-Status: 1\r\n\r\n");
  poll();
  EXPECT_EQ(mode(kSwitch1), PinRow::kSwitching) << "until the tick";
  tick();
  EXPECT_EQ(mode(kSwitch1), PinRow::kOn);
  tap(kSwitch1);
  EXPECT_EQ(switches().back(), (Switch{"Hall", "0", "0"}));
}

// The poller's thread writes what the timer reads.
TEST_F(IoPageTest, ItsOwnPollerBringsTheRecorderStatesToTheTimer) {
  open(kHallAndYard, kPortrait, 5);
  recorder->answer("QUERYPINSTATE", "ZASP/1.0 200 OK\r\nInput-Status: 2\r\n\r\n");
  // The states arrive from another thread at a time the test does not control, so it looks again
  // and again. The deadline turns a poller that brings nothing into a failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mode(kInPoint1 + 1) != PinRow::kOn && std::chrono::steady_clock::now() < deadline) {
    // Keeps switches going out while the poller queries, so that both use the session at once.
    tap(kSwitch1);
    tick();
  }
  EXPECT_EQ(mode(kInPoint1 + 1), PinRow::kOn);
  EXPECT_EQ(mode(kInPoint1), PinRow::kOff);
  EXPECT_FALSE(switches().empty());
}

TEST_F(IoPageTest, ARefusedSwitchReturnsToTheStateTheRecorderReports) {
  pinStates = "ZASP/1.0 200 OK\r\nOutput-Status: 0\r\n\r\n";
  open(kHallAndYard);
  recorder->answer("FORCEOUTPUT", "ZASP/1.0 403 Forbidden\r\n\r\n");
  // The switch shows kSwitching without waiting for an answer. After the 403 the poll still
  // reports 0, and the tick puts the switch back to off.
  tap(kSwitch1);
  EXPECT_EQ(mode(kSwitch1), PinRow::kSwitching);
  poll();
  tick();
  EXPECT_EQ(mode(kSwitch1), PinRow::kOff);
}

// Hall's access text is 01, and its rightmost digit belongs to the first output. The second has 0,
// so neither the pen nor Return may change it or send anything.
TEST_F(IoPageTest, AnOutputWithoutItsAccessBitDoesNothing) {
  open(kHallAndYard);
  const int before = mode(kSwitch1 + 1);
  tap(kSwitch1 + 1);
  enterOn(kSwitch1 + 1);
  EXPECT_EQ(mode(kSwitch1 + 1), before);
  EXPECT_TRUE(switches().empty());
}

TEST_F(IoPageTest, ChoosingTheSameDeviceAgainKeepsTheRows) {
  open(kHallAndYard);
  tap(kInDown);
  choose(0);
  // A rebuild starts at row 0, as the change to Yard below does, so the 1 shows that the rows were
  // kept.
  EXPECT_EQ(page->firstInput(), 1) << "not rebuilt";
  choose(1);
  EXPECT_EQ(page->firstInput(), 0);
  EXPECT_EQ(inputNames(), (std::vector<std::string>{"Gate open", "Loop"}));
}

TEST_F(IoPageTest, ThePlayedCameraPicksItsDeviceAndAnUnknownIdLeavesTheChoice) {
  open(kHallAndYard);
  // Takes the module id and not the place in the list: 9 is Yard, item 1. The id 77 belongs to
  // neither module and leaves list and rows alone.
  page->selectDeviceById(kYardModule);
  EXPECT_EQ(page->selectedItem(), 1);
  EXPECT_EQ(item(kOut1).windowText(), "Gate");
  page->selectDeviceById(77);
  EXPECT_EQ(page->selectedItem(), 1);
  EXPECT_EQ(dynamic_cast<CComboBox&>(item(kList)).curSel(), 1);
  EXPECT_EQ(item(kOut1).windowText(), "Gate");
  page->selectDeviceById(kHallModule);
  EXPECT_EQ(item(kOut1).windowText(), "Siren");
}

TEST_F(IoPageTest, WithoutDevicesTheListIsDisabledAndBothColumnsAreEmpty) {
  open(kNoDevices);
  EXPECT_FALSE(enabled(kList));
  for (int line = 0; line < CIOPage2::kLines; ++line) {
    EXPECT_FALSE(shown(kIn1 + line));
    EXPECT_FALSE(shown(kOut1 + line));
    EXPECT_FALSE(shown(kInPoint1 + line));
    EXPECT_FALSE(shown(kSwitch1 + line));
  }
  for (const int pager : {kInUp, kInDown, kOutUp, kOutDown})
    EXPECT_FALSE(enabled(pager));
  // With a device count of 0 the loop in poll makes no pass, so the device query stays the last
  // request.
  EXPECT_TRUE(recorder->requests().back().starts_with("QUERYIODEV ")) << "nothing to poll";
}

TEST_F(IoPageTest, AFailedPinStateQueryKeepsTheStatesShown) {
  open(kHallAndYard);
  ASSERT_EQ(mode(kInPoint1), PinRow::kOn);
  // The failed answer carries Input-Status 0. If it were read in spite of the 500, the first input
  // would go off.
  recorder->answer("QUERYPINSTATE",
                   "ZASP/1.0 500 Internal Server Error\r\nInput-Status: 0\r\n\r\n");
  poll();
  tick();
  EXPECT_EQ(mode(kInPoint1), PinRow::kOn);
  EXPECT_EQ(mode(kSwitch1), PinRow::kOn);
}

TEST_F(IoPageTest, TheActionKeyOpensTheDeviceList) {
  open(kHallAndYard);
  enterOn(kList);
  auto& list = dynamic_cast<CComboBox&>(item(kList));
  EXPECT_TRUE(list.droppedState());
  // The open list takes Down as a move from Hall to Yard; the second Return closes it and makes
  // the choice.
  screen->key(VK_DOWN);
  screen->key(VK_RETURN);
  EXPECT_FALSE(list.droppedState());
  EXPECT_EQ(page->selectedItem(), 1);
  EXPECT_EQ(item(kOut1).windowText(), "Gate");
}

TEST_F(IoPageTest, UpFromTheTabBarLandsOnTheLowestLineShown) {
  open(kHallAndYard);
  // Hall has two outputs, so the third line is hidden and the second switch is the lowest.
  EXPECT_EQ(page->lastFocusControl()->dlgCtrlId(), kSwitch1 + 1);
}

TEST_F(IoPageTest, WithoutOutputsUpFromTheTabBarLandsOnTheLastInput) {
  open(kInputsOnly, kLandscape);
  EXPECT_EQ(page->lastFocusControl()->dlgCtrlId(), kIn1 + 1);
}

// A name shows no caret: its focus shows as the skin's glow with a line of its accent at the
// bottom, and Left or Right leave it at once wherever the caret is.
TEST_F(IoPageTest, AReadOnlyNameShowsItsFocusAndLeftOrRightLeaveItAtOnce) {
  open(kHallAndYard);
  const auto bottomMiddle = [&](int id) {
    const Rect place = item(id).windowRect();
    // The bottom of a rectangle lies just outside it, so the last row of pixels is bottom - 1.
    return screen->system().screenPixels().pixel((place.left + place.right) / 2, place.bottom - 1);
  };
  // Taken before the name has had the focus, to compare with after the focus has left it.
  const Argb unfocused = bottomMiddle(kIn1 + 2);
  item(kList).setFocus();
  screen->key(VK_DOWN);
  EXPECT_EQ(focusedId(), kIn1);
  EXPECT_EQ(bottomMiddle(kIn1), opaqueArgb(CTransparentEdit::kFocusAccent));

  const int lastInput = kIn1 + 2;
  item(lastInput).setFocus();
  // Puts the caret between two letters, where a plain edit would use Right to move it and keep the
  // focus.
  item(lastInput).sendMessage(EM_SETSEL, 2, 2);
  screen->settle();
  EXPECT_EQ(bottomMiddle(lastInput), opaqueArgb(CTransparentEdit::kFocusAccent));
  EXPECT_NE(bottomMiddle(kIn1), opaqueArgb(CTransparentEdit::kFocusAccent)) << "left behind";
  screen->key(VK_RIGHT);
  EXPECT_EQ(focusedId(), kInDown) << "a caret in the middle keeps nothing";
  EXPECT_EQ(bottomMiddle(lastInput), unfocused);

  item(kOut1).setFocus();
  item(kOut1).sendMessage(EM_SETSEL, 2, 2);
  screen->key(VK_LEFT);
  EXPECT_EQ(focusedId(), kSwitch1);
}

struct KeyCase {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  std::string name;
  Size screen;
  int from;
  int key;
  int focusAfter;
};

class IoPageKeyTest : public IoPageTest, public ::testing::WithParamInterface<KeyCase> {};

// Hall shows three inputs and two outputs; hidden and disabled controls are passed over.
TEST_P(IoPageKeyTest, TheDirectionKeysFollowTheTableOfTheOrientation) {
  const KeyCase& row = GetParam();
  open(kHallAndYard, row.screen);
  item(row.from).setFocus();
  screen->key(row.key);
  EXPECT_EQ(focusedId(), row.focusAfter);
}

// The same key leads elsewhere in each orientation: Down from the third input goes to the first
// switch in portrait but to the frame in landscape, where the outputs stand beside the inputs.
// Where a move finds no control that is shown and enabled, as Right from the landscape down key,
// the focus stays where it was.
INSTANTIATE_TEST_SUITE_P(
    Keys, IoPageKeyTest,
    ::testing::Values(KeyCase{"PortraitListDown", kPortrait, kList, VK_DOWN, kIn1},
                      KeyCase{"PortraitLastInputDown", kPortrait, kIn1 + 2, VK_DOWN, kSwitch1},
                      KeyCase{"PortraitFirstSwitchUp", kPortrait, kSwitch1, VK_UP, kIn1 + 2},
                      KeyCase{"PortraitSwitchRight", kPortrait, kSwitch1, VK_RIGHT, kOut1},
                      KeyCase{"PortraitLastSwitchDownPastTheHiddenLine", kPortrait, kSwitch1 + 1,
                              VK_DOWN, kFrameFocus},
                      KeyCase{"PortraitDownKeyLeft", kPortrait, kInDown, VK_LEFT, kIn1 + 2},
                      KeyCase{"PortraitIndicatorSwallows", kPortrait, kInPoint1, VK_UP, kInPoint1},
                      KeyCase{"LandscapeLastInputDown", kLandscape, kIn1 + 2, VK_DOWN, kFrameFocus},
                      KeyCase{"LandscapeSwitchLeftPastTheDisabledKey", kLandscape, kSwitch1,
                              VK_LEFT, kIn1},
                      KeyCase{"LandscapeSwitchLeft", kLandscape, kSwitch1 + 1, VK_LEFT, kIn1 + 1},
                      KeyCase{"LandscapeOutputUp", kLandscape, kOut1, VK_UP, kList},
                      KeyCase{"LandscapeDownKeyRightPastHiddenAndDisabled", kLandscape, kInDown,
                              VK_RIGHT, kInDown}),
    [](const auto& testCase) { return testCase.param.name; });

}  // namespace
}  // namespace pocketeye
