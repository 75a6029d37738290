/*
 * Decodes skin images on first use, keeps them by number for later blending, and fits rectangles
 * to 4:3.
 */
#include "skin_images.h"

#include "platform/png_image.h"

namespace pocketeye {

CDibSection* CSkinImages::image(int number) {
  auto found = decoded_.find(number);
  // A failed decode is stored as well, so it is not tried again. The map keeps ownership of the
  // returned image.
  if (found == decoded_.end()) found = decoded_.emplace(number, loadPngResource(number)).first;
  return found->second.get();
}

void CSkinImages::blend(CDeviceContext& dc, int number, const Rect& onto) {
  CDibSection* picture = image(number);
  if (picture == nullptr) return;
  const CDeviceContext source(picture);
  dc.alphaBlend(onto, source, picture->bounds(), BlendFunction{kOpaqueAlpha, true});
}

Rect fitFourByThree(const Rect& placeholder) {
  Rect fitted = placeholder;
  const int width = placeholder.width();
  const int height = placeholder.height();
  // A 400x240 placeholder is too wide (960 < 1200) and loses 40 on each side, leaving 320x240.
  // Halving rounds down: 100x100 gets an inset of 12 and ends 76 high, not 75.
  if (3 * width < 4 * height) {
    const int inset = (height - 3 * width / 4) / 2;
    fitted.top += inset;
    fitted.bottom -= inset;
  } else if (4 * height < 3 * width) {
    const int inset = (width - 4 * height / 3) / 2;
    fitted.left += inset;
    fitted.right -= inset;
  }
  return fitted;
}

}  // namespace pocketeye
