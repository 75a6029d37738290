/*
 * Creates a soft-key bar as a strip and paints it in its own flat colour when one was given,
 * otherwise in the shared gradient.
 */
#include "shell/shell_menu_bar.h"

#include "gfx/device_context.h"
#include "shell/shell_bar_painter.h"

namespace pocketeye {

bool CShellMenuBar::create(const Rect& rect, bool visible) {
  return createStrip(kClassName, rect, visible);
}

void CShellMenuBar::onPaint(CDeviceContext& dc) {
  const Rect client = clientRect();
  if (background_) {
    dc.fillRect(client, *background_);
    return;
  }
  CShellBarPainter::fillBar(dc, client, false);
}

}  // namespace pocketeye
