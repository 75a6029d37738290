#include "shell/shell_task_bar.h"

#include <algorithm>
#include <cstdio>

#include "gfx/device_context.h"
#include "shell/shell_bar_painter.h"
#include "windowing/window_system.h"

namespace pocketeye {

namespace {

constexpr int kTitlePoints = 9;

// The four panes of the start flag, as the device draws it.
constexpr ColorRef kFlagPanes[4] = {rgb(0xF2, 0x50, 0x22), rgb(0x7F, 0xBA, 0x00),
                                    rgb(0x00, 0xA4, 0xEF), rgb(0xFF, 0xB9, 0x00)};

}  // namespace

CShellTaskBar::CShellTaskBar() : clock_(localTimeNow) {}

bool CShellTaskBar::create(const Rect& rect) {
  if (!createStrip(kClassName, rect, true)) return false;
  openFont();
  shownClock_ = clockText(clock_());
  setTimer(kClockTimer, kClockPeriodMs);
  return true;
}

void CShellTaskBar::openFont() {
  font_ = CWindowSystem::current().fonts().open({"Tahoma", kTitlePoints, true, false});
}

void CShellTaskBar::setStartIconShown(bool shown) {
  if (shown == startIconShown_) return;
  startIconShown_ = shown;
  invalidate(false);
}

void CShellTaskBar::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  invalidate(false);
}

void CShellTaskBar::setClock(std::function<LocalTime()> clock) {
  clock_ = std::move(clock);
  shownClock_ = clockText(clock_());
  invalidate(false);
}

std::string CShellTaskBar::clockText(const LocalTime& time) {
  char text[8];
  std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(time.hour % 24),
                static_cast<unsigned>(time.minute % 60));
  return text;
}

void CShellTaskBar::onTimer(uintptr_t id) {
  if (id != kClockTimer) return;
  const std::string now = clockText(clock_());
  if (now == shownClock_) return;
  shownClock_ = now;
  invalidate(false);
}

int CShellTaskBar::startIconWidth(const Rect& client) const {
  return client.height() * 3 / 2;
}

void CShellTaskBar::drawStartIcon(CDeviceContext& dc, const Rect& client) const {
  const int side = client.height() / 2;
  const int gap = std::max(1, side / 12);
  const int pane = (side - gap) / 2;
  const int left = (startIconWidth(client) - side) / 2;
  const int top = (client.height() - side) / 2;
  for (int i = 0; i < 4; ++i) {
    const int x = left + (i % 2) * (pane + gap);
    const int y = top + (i / 2) * (pane + gap);
    dc.fillRect({x, y, x + pane, y + pane}, kFlagPanes[i]);
  }
}

void CShellTaskBar::onPaint(CDeviceContext& dc) {
  const Rect client = clientRect();
  CShellBarPainter::fillBar(dc, client, true);
  if (startIconShown_) drawStartIcon(dc, client);
  if (!font_) return;
  const CFont* previous = dc.selectFont(&*font_);
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(CShellBarPainter::kText);
  const int margin = client.height() / 4;
  const Size clockSize = dc.textExtent(shownClock_);
  const Rect clockRect{client.right - margin - clockSize.cx, client.top, client.right - margin,
                       client.bottom};
  dc.drawText(shownClock_, clockRect, kDtSingleLine | kDtVCenter | kDtRight | kDtNoPrefix);
  const int titleLeft = startIconShown_ ? startIconWidth(client) : margin;
  const Rect titleRect{titleLeft, client.top, clockRect.left - margin, client.bottom};
  if (!titleRect.empty())
    dc.drawText(title_, titleRect, kDtSingleLine | kDtVCenter | kDtLeft | kDtNoPrefix);
  dc.selectFont(previous);
}

}  // namespace pocketeye
