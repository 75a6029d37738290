/*
 * Paints the task bar from state kept in the object: the setters and the clock timer change that
 * state and invalidate, and onPaint draws it. The clock's text is kept as last shown, so the timer
 * asks for a repaint only when the text differs. create opens the font and starts the timer;
 * without a font, painting stops after the background and the icon.
 */
#include "shell/shell_task_bar.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "gfx/device_context.h"
#include "gfx/png_image.h"
#include "resources/resource_table.h"
#include "shell/shell_bar_painter.h"
#include "windowing/window_system.h"

namespace pocketeye {

namespace {

constexpr int kTitlePoints = 9;
// The icon theme's sides the program's icon is drawn at, largest first.
constexpr std::array<int, 8> kIconSides{256, 128, 64, 48, 32, 24, 22, 16};

// The program's icon drawn at the largest of its sides that fits the bar's height (three
// quarters of it, in pixels) and is a whole number of the screen's pixels, so that it is shown
// pixel for pixel; none without one.
std::unique_ptr<CDibSection> programIcon(int barHeight, int pixelScale) {
  // A bar 26 high at scale 2 has room for 19 * 2 = 38 pixels, so 32 is the first side tried.
  const int room = barHeight * 3 / 4 * pixelScale;
  for (const int side : kIconSides) {
    if (side > room || side % pixelScale != 0) continue;
    const auto bytes = findResource(ResourceType::Icon, side);
    std::unique_ptr<CDibSection> icon = bytes ? decodePngImage(*bytes) : nullptr;
    // A side that is missing or does not decode is passed over for the next smaller one.
    if (!icon) continue;
    icon->setScale(pixelScale);
    return icon;
  }
  return nullptr;
}

}  // namespace

CShellTaskBar::CShellTaskBar() : clock_(localTimeNow) {}

bool CShellTaskBar::create(const Rect& rect) {
  if (!createStrip(kClassName, rect, true)) return false;
  openFont();
  // Filled here so that the clock need not wait a second for its first tick.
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
  // The source is called at once and again on each tick, so it must hold a function, and what it
  // refers to must live as long as the bar uses it.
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

// The program's own icon where the device showed its maker's flag.
void CShellTaskBar::drawStartIcon(CDeviceContext& dc, const Rect& client) {
  // The icon is looked up once for a bar height. The height is noted before the search, so one
  // that finds nothing is not repeated at each paint.
  if (iconHeight_ != client.height()) {
    iconHeight_ = client.height();
    icon_ = programIcon(client.height(), dc.scale());
  }
  if (!icon_) return;
  const Rect bounds = icon_->logicalBounds();
  const int left = (startIconWidth(client) - bounds.width()) / 2;
  const int top = (client.height() - bounds.height()) / 2;
  const CDeviceContext source(icon_.get());
  dc.alphaBlend(bounds.offset(left, top), source, bounds, BlendFunction{kOpaqueAlpha, true});
}

void CShellTaskBar::onPaint(CDeviceContext& dc) {
  const Rect client = clientRect();
  CShellBarPainter::fillBar(dc, client, true);
  if (startIconShown_) drawStartIcon(dc, client);
  if (!font_) return;
  // The previous font goes back at the end, so that the context is not left pointing at a font
  // this bar owns.
  const CFont* previous = dc.selectFont(&*font_);
  dc.setBkMode(BkMode::kTransparent);
  dc.setTextColor(CShellBarPainter::kText);
  const int margin = client.height() / 4;
  const Size clockSize = dc.textExtent(shownClock_);
  const Rect clockRect{client.right - margin - clockSize.cx, client.top, client.right - margin,
                       client.bottom};
  dc.drawText(shownClock_, clockRect, kDtSingleLine | kDtVCenter | kDtRight | kDtNoPrefix);
  const int titleLeft = startIconShown_ ? startIconWidth(client) : margin;
  // The clock is measured first and the title gets the rest. In a bar 240 by 26 with a clock 30
  // wide, the margin is 6, the clock spans 204 to 234 and the title 39 to 198, or from 6 without
  // the icon.
  const Rect titleRect{titleLeft, client.top, clockRect.left - margin, client.bottom};
  if (!titleRect.empty())
    dc.drawText(title_, titleRect, kDtSingleLine | kDtVCenter | kDtLeft | kDtNoPrefix);
  dc.selectFont(previous);
}

}  // namespace pocketeye
