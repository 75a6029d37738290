#pragma once

#include <vector>

#include "gfx/device_context.h"
#include "windowing/window.h"
#include "windowing/window_system.h"

namespace pocketeye::testing {

// A top-level window of one colour that hosts the skinned controls under test and writes down
// the commands they send it.
class CSkinnedFrame : public CWnd {
 public:
  static constexpr ColorRef kFill = rgb(0x20, 0x90, 0x40);

  struct Command {
    int id = 0;
    uint16_t code = 0;
  };

  std::vector<Command> commands;

  // A window of the class with the system's own handler, then bound to control, as a dialog
  // item is.
  bool addControl(CWnd& control, const char* className, uint32_t style, const Rect& rect, int id) {
    const WindowHandle made =
        CWindowSystem::current().createWindow(className, "", style, rect, handle(), id, nullptr);
    return made && control.subclassWindow(made);
  }

 protected:
  bool onEraseBackground(CDeviceContext& dc) override {
    dc.fillRect(clientRect(), kFill);
    return true;
  }
  bool onCommand(WParam wParam, LParam) override {
    commands.push_back({loWord(wParam), hiWord(wParam)});
    return true;
  }
};

}  // namespace pocketeye::testing
