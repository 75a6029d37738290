#pragma once

#include <optional>

#include "controls/control.h"

namespace pocketeye {

// The scroll bar control's style and messages, with the platform's values.
inline constexpr uint32_t SBS_HORZ = 0x0;
inline constexpr uint32_t SBS_VERT = 0x1;
inline constexpr MessageId SBM_SETPOS = 0x00E0;  // wParam: position, lParam: redraw
inline constexpr MessageId SBM_GETPOS = 0x00E1;
inline constexpr MessageId SBM_SETRANGE = 0x00E2;       // wParam: minimum, lParam: maximum
inline constexpr MessageId SBM_SETSCROLLINFO = 0x00E9;  // wParam: redraw, lParam: ScrollInfo*
inline constexpr MessageId SBM_GETSCROLLINFO = 0x00EA;  // lParam: ScrollInfo*

// The "ScrollBar" class (SB_CTL): a bar of its own, horizontal or SBS_VERT. A press asks the
// parent to scroll with WM_HSCROLL / WM_VSCROLL, MAKEWPARAM(code, position) and the bar's handle:
// SB_LINEUP / SB_LINEDOWN on the arrows, SB_PAGEUP / SB_PAGEDOWN on the track, SB_THUMBTRACK
// while the thumb is dragged and SB_THUMBPOSITION where it is let go, and SB_ENDSCROLL when the
// stylus lifts. The parent moves the bar with SBM_SETPOS or SBM_SETSCROLLINFO, as on the
// platform. The range, page and position live in the window's scroll data, so a bar bound to
// another object keeps them.
class CScrollBar : public CControl {
 public:
  static constexpr const char* kClassName = "ScrollBar";

  // The messages, for the program's convenience.
  void setScrollInfo(const ScrollInfo& info, bool redraw = true);
  ScrollInfo scrollInfo();
  int setScrollPos(int position, bool redraw = true);
  int scrollPos();

 protected:
  void paint(CDeviceContext& dc) override;
  void stylusDown(Point point) override;
  void stylusMove(Point point) override;
  void stylusUp(Point point) override;
  intptr_t controlMessage(MessageId message, WParam wParam, LParam lParam) override;

 private:
  bool vertical() const;
  ScrollInfo* info() const;
  intptr_t storeInfo(const ScrollInfo& info, bool redraw);
  intptr_t storePosition(int position, bool redraw);
  void notifyParent(int code, int position);

  // While the thumb is dragged: where it was grabbed and the position it had then.
  std::optional<Point> grab_;
  int positionAtGrab_ = 0;
  bool pressed_ = false;
};

}  // namespace pocketeye
