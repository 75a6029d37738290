#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/drawing_color.h"
#include "gfx/drawing_rect.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CDeviceContext;

// WM_DRAWITEM's request: what to draw, where and in which state (ODS_ flags).
struct DrawItemStruct {
  unsigned controlType = 0;  // ODT_
  int controlId = 0;
  int itemId = 0;
  unsigned itemAction = 0;  // ODA_
  unsigned itemState = 0;   // ODS_
  WindowHandle item;
  CDeviceContext* dc = nullptr;
  Rect itemRect;  // in the item's client coordinates
  uintptr_t itemData = 0;
};

// WM_NOTIFY's header.
struct NotifyHeader {
  WindowHandle from;
  int idFrom = 0;
  int code = 0;
};

// The answer to a control-colour request: the brush to erase with (none: the null brush, the
// control leaves its background alone). The handler may also set the context's text colour and
// background mode.
struct CtlColorAnswer {
  std::optional<ColorRef> brush;
};

// A tab control item (TCM_INSERTITEM).
struct TabItem {
  std::string text;
  int image = -1;
  uintptr_t data = 0;
};

// A scroll bar's range, page and position (SetScrollInfo / GetScrollInfo).
struct ScrollInfo {
  int minimum = 0;
  int maximum = 0;
  unsigned page = 0;
  int position = 0;
  int trackPosition = 0;

  bool operator==(const ScrollInfo&) const = default;
};

// A message as the pre-translation hook sees it.
struct Msg {
  WindowHandle window;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

}  // namespace pocketeye
