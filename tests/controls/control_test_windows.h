#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/device_context.h"
#include "support/headless_screen.h"
#include "windowing/window.h"

namespace pocketeye::testing {

// The parent of the controls under test: it logs their notifications (with the control id)
// and draw requests, answers their colour requests as told and erases with its own colour.
class ControlParent : public CWnd {
 public:
  explicit ControlParent(std::vector<std::string>& log) : log_(log) {}

  ColorRef fill = rgb(0x20, 0xA0, 0x20);
  std::optional<CtlColorAnswer> colors;  // nothing: no answer
  std::vector<DrawItemStruct> drawn;

 protected:
  bool onCommand(WParam wParam, LParam) override {
    log_.push_back("notify:" + std::to_string(loWord(wParam)) + ":" +
                   std::to_string(hiWord(wParam)));
    return true;
  }
  void onDrawItem(int, DrawItemStruct& item) override { drawn.push_back(item); }
  std::optional<CtlColorAnswer> onCtlColor(CDeviceContext&, CWnd&, MessageId) override {
    return colors;
  }
  bool onEraseBackground(CDeviceContext& dc) override {
    dc.fillRect(clientRect(), fill);
    return true;
  }
  void onLButtonDown(Point point) override {
    log_.push_back("parent:down@" + std::to_string(point.x) + "," + std::to_string(point.y));
  }

 private:
  std::vector<std::string>& log_;
};

// A control that logs the input messages it receives before its class handles them.
template <typename Control>
class LoggedControl : public Control {
 public:
  explicit LoggedControl(std::vector<std::string>& log) : log_(log) {}

 protected:
  intptr_t windowProc(MessageId message, WParam wParam, LParam lParam) override {
    if (const char* name = nameOf(message))
      log_.push_back(std::string(name) + ":" + std::to_string(wParam));
    return Control::windowProc(message, wParam, lParam);
  }

 private:
  static const char* nameOf(MessageId message) {
    switch (message) {
      case WM_LBUTTONDOWN:
        return "down";
      case WM_LBUTTONUP:
        return "up";
      case WM_KEYDOWN:
        return "keydown";
      case WM_CHAR:
        return "char";
      case WM_KEYUP:
        return "keyup";
      default:
        return nullptr;
    }
  }

  std::vector<std::string>& log_;
};

// A headless screen with a full-screen parent window for the control under test.
class ControlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.create("Frame", "", WS_POPUP | WS_VISIBLE, {0, 0, 240, 320}, nullptr, 0));
  }

  HeadlessScreen screen;
  std::vector<std::string> log;
  ControlParent parent{log};
};

// Pixels of the screen that are the colour, inside the rectangle.
inline int countPixels(const CDibSection& screen, const Rect& area, ColorRef color) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if ((screen.pixel(x, y) & 0xFFFFFFU) == (opaqueArgb(color) & 0xFFFFFFU)) ++count;
  return count;
}

}  // namespace pocketeye::testing
