/*
 * Draws the background shared by the shell's bars: one filled strip for each row of the gradient,
 * then the edge line over the last or first row.
 */
#include "shell/shell_bar_painter.h"

namespace pocketeye {

ColorRef CShellBarPainter::blend(ColorRef from, ColorRef to, int step, int steps) {
  // A single step would divide by zero below. With 3 steps, step 1 turns 10 and 20 into 10 + 10 *
  // 1 / 2 = 15.
  if (steps <= 1) return from;
  const auto mix = [step, steps](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a + (b - a) * step / (steps - 1));
  };
  return rgb(mix(redOf(from), redOf(to)), mix(greenOf(from), greenOf(to)),
             mix(blueOf(from), blueOf(to)));
}

void CShellBarPainter::fillBar(CDeviceContext& dc, const Rect& rect, bool edgeAtBottom) {
  const int rows = rect.height();
  for (int row = 0; row < rows; ++row) {
    const int y = rect.top + row;
    dc.fillRect({rect.left, y, rect.right, y + 1}, blend(kTop, kBottom, row, rows));
  }
  if (rows == 0) return;
  const int edge = edgeAtBottom ? rect.bottom - 1 : rect.top;
  dc.fillRect({rect.left, edge, rect.right, edge + 1}, kEdge);
}

}  // namespace pocketeye
