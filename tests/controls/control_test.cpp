/*
 * Sends a control one message at a time and checks which virtual call of CControl it reaches and
 * with what decoded values. CTracingControl overrides those calls and writes a line of text for
 * each, and CProgramControl puts one more handler in front of the tap. The test runs a table of
 * messages and compares the lines with the expected ones.
 */
#include "controls/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_screen.h"

namespace pocketeye {
namespace {

// Says which of the base's calls a message reached, with what it decoded.
class CTracingControl : public CControl {
 public:
  // Compared as a whole, so a call too many or in the wrong order fails just like a missing one.
  std::vector<std::string> calls;

 protected:
  void stylusDown(Point point) override { note("down", point); }
  void stylusMove(Point point) override { note("move", point); }
  void stylusUp(Point point) override { note("up", point); }
  void stylusDoubleTap(Point point) override { note("double", point); }
  void keyDown(int key) override { calls.push_back("keydown " + std::to_string(key)); }
  void keyUp(int key) override { calls.push_back("keyup " + std::to_string(key)); }
  void character(char32_t codePoint) override {
    // Written in decimal: U+1F600 appears as 128512. It does not fit in 16 bits, so the case also
    // shows that the code point arrives uncut.
    calls.push_back("char " + std::to_string(static_cast<uint32_t>(codePoint)));
  }
  void focusGained() override { calls.push_back("focus"); }
  void focusLost() override { calls.push_back("blur"); }
  void enablingChanged(bool enabled) override { calls.push_back(enabled ? "enabled" : "disabled"); }
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override {
    // Only the control's own message is noted; others that come this way leave no line and go on
    // to the base like it.
    if (message == WM_USER) calls.push_back("own " + std::to_string(wParam));
    return CControl::controlMessage(message, wParam, lParam);
  }

 private:
  void note(const char* what, Point point) {
    calls.push_back(std::string(what) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
  }
};

// A program's class over a control: its own handler sees the tap first and passes it on.
class CProgramControl : public CTracingControl {
 protected:
  void onLButtonDown(Point point) override {
    calls.push_back("program");
    // The base handler turns the message into stylusDown. Without this call the "down" line would
    // be missing after "program".
    CTracingControl::onLButtonDown(point);
  }
};

TEST(ControlTest, TheCommonMessagesReachTheirCallsDecoded) {
  testing::HeadlessScreen screen;
  CProgramControl control;
  ASSERT_TRUE(control.create("Probe", "", WS_VISIBLE, {0, 0, 50, 50}, nullptr, 1));
  // Creating a visible window may already have reached some of the calls.
  control.calls.clear();
  // A message with its raw parameters and the lines it must leave. Coordinates travel packed in
  // the LParam, so -3 has to come back as -3 and not as a large positive number.
  struct Case {
    MessageId message;
    WParam wParam;
    LParam lParam;
    std::vector<std::string> calls;
  };
  // A captured stylus may be left of or above the window: the coordinates are signed.
  const Case cases[] = {
      {WM_LBUTTONDOWN, 0, makePointLParam(-3, 40), {"program", "down -3,40"}},
      {WM_MOUSEMOVE, 0, makePointLParam(7, -12), {"move 7,-12"}},
      {WM_LBUTTONUP, 0, makePointLParam(300, 2), {"up 300,2"}},
      {WM_LBUTTONDBLCLK, 0, makePointLParam(5, 6), {"double 5,6"}},
      {WM_KEYDOWN, VK_DOWN, 0, {"keydown 40"}},
      {WM_KEYUP, VK_SPACE, 0, {"keyup 32"}},
      {WM_CHAR, 0x1F600, 0, {"char 128512"}},
      {WM_SETFOCUS, 0, 0, {"focus"}},
      {WM_KILLFOCUS, 0, 0, {"blur"}},
      {WM_ENABLE, 0, 0, {"disabled"}},
      {WM_ENABLE, 1, 0, {"enabled"}},
      {WM_USER, 9, 0, {"own 9"}},
  };
  for (const Case& each : cases) {
    // Emptied for each message, so that a case does not see the lines of the one before.
    control.calls.clear();
    control.sendMessage(each.message, each.wParam, each.lParam);
    EXPECT_EQ(control.calls, each.calls) << "message " << each.message;
  }
}

}  // namespace
}  // namespace pocketeye
