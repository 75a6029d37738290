/*
 * Paints a small keyboard over the shared bar gradient, with its measures derived from the client
 * size so that it grows with the bar.
 */
#include "shell/shell_sip_button.h"

#include <algorithm>

#include "gfx/device_context.h"
#include "shell/shell_bar_painter.h"

namespace pocketeye {

namespace {

constexpr int kKeyColumns = 5;
constexpr int kKeyRows = 3;

}  // namespace

bool CShellSipButton::create(const Rect& rect, bool visible) {
  return createStrip(kClassName, rect, visible);
}

void CShellSipButton::onPaint(CDeviceContext& dc) {
  const Rect client = clientRect();
  CShellBarPainter::fillBar(dc, client, false);
  // A keyboard: a light body with rows of darker keys, the space bar in the last row.
  const int unit = std::max(1, client.height() / 13);
  // A bar 26 high gives a unit of 2 and a body 14 high; the floor of 1 keeps gaps between the keys
  // on very low bars.
  const Rect body{client.left + 2 * unit, client.top + 3 * unit, client.right - 2 * unit,
                  client.bottom - 3 * unit};
  if (body.empty()) return;
  dc.fillRect(body, rgb(0xE8, 0xEC, 0xF4));
  const int keyWidth = (body.width() - unit) / kKeyColumns;
  // The extra row is the space bar's: (14 - 2) / 4 = 3 for each cell, of which one unit is the
  // gap, so a key is 1 high.
  const int keyHeight = (body.height() - unit) / (kKeyRows + 1);
  const ColorRef key = rgb(0x4A, 0x5E, 0x86);
  for (int row = 0; row < kKeyRows; ++row) {
    for (int column = 0; column < kKeyColumns; ++column) {
      const int x = body.left + unit + column * keyWidth;
      const int y = body.top + unit + row * keyHeight;
      dc.fillRect({x, y, x + keyWidth - unit, y + keyHeight - unit}, key);
    }
  }
  const int spaceTop = body.top + unit + kKeyRows * keyHeight;
  dc.fillRect({body.left + unit + keyWidth, spaceTop, body.right - unit - keyWidth,
               std::min(body.bottom - unit, spaceTop + keyHeight - unit)},
              key);
}

}  // namespace pocketeye
