#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/mutex.h"
#include "gfx/dib_section.h"
#include "gfx/drawing_rect.h"
#include "gfx/font.h"
#include "gfx/font_request.h"
#include "gfx/font_service.h"
#include "textsession/osd_style_settings.h"
#include "textsession/transaction_text.h"

namespace pocketeye {

class CDeviceContext;

// Where a picture lies on the surface it is drawn on: the part of it that is shown, in the
// picture's own pixels (the digital zoom's view), and the rectangle it is stretched onto.
struct PicturePlacement {
  Rect shown;
  Rect onSurface;
};

// The recorder's point-of-sale text over the playing camera's picture, in the overlay style the
// recorder set: its font, its text colour, its background colour at its opacity behind the text,
// an outline with edge on. With the default rectangle the text's box sits in the picture's lower
// left corner; else at the transaction's rectangle, given in the picture's pixels, which moves and
// grows with the picture and the zoom (the box is never smaller than the text). Nothing is drawn
// outside the picture. Drawn from the engine's paint, on any one thread at a time.
class CTransactionOverlay {
 public:
  // Around the text inside its box, screen pixels: a given rectangle's, and the default box's,
  // which lies flush in the picture's corner, so that no strip of the picture shows beside it.
  static constexpr int kMargin = 2;
  static constexpr int kCornerMargin = 4;
  static constexpr ColorRef kOutline = 0;
  static constexpr ColorRef kOutlineOnDarkText = rgb(0xFF, 0xFF, 0xFF);

  // The service must outlive the overlay.
  explicit CTransactionOverlay(const CFontService& fonts) : fonts_(fonts) {}

  void draw(CDeviceContext& dc, const TransactionText& text, const OsdStyleSettings& style,
            const PicturePlacement& placement);
  // Where the text's box goes for text of this size, before the picture's edges cut it.
  static Rect boxFor(const TransactionText& text, Size textSize, const PicturePlacement& placement);
  static int marginFor(const TransactionText& text, const PicturePlacement& placement);

 private:
  const CFont* fontFor(const OsdStyleSettings& style) REQUIRES(mutex_);
  void fillBackground(CDeviceContext& dc, const Rect& box, const OsdStyleSettings& style)
      REQUIRES(mutex_);
  static void drawLines(CDeviceContext& dc, const std::string& text, const Rect& at,
                        const OsdStyleSettings& style);

  const CFontService& fonts_;
  Mutex mutex_;  // one draw at a time
  std::optional<FontRequest> opened_ GUARDED_BY(mutex_);
  std::optional<CFont> font_ GUARDED_BY(mutex_);
  std::unique_ptr<CDibSection> backgroundPixel_ GUARDED_BY(mutex_);
};

}  // namespace pocketeye
