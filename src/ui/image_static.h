#pragma once

#include <cstdint>
#include <optional>

#include "controls/static.h"
#include "ui/skin_image.h"

namespace pocketeye {

class CDeviceContext;

// A picture of the skin in a static item's place. It never paints itself: its dialog draws it
// into its background (drawOnParent from the background hook); the item only gives the place.
class CImageStatic : public CStatic {
 public:
  // Replaces the picture; a number that does not load leaves none.
  void setImage(uint16_t number);
  const CSkinImage* image() const { return image_ ? &*image_ : nullptr; }

  // Blends the picture stretched onto the item's rectangle in the parent's client coordinates;
  // nothing without a picture.
  void drawOnParent(CDeviceContext& surface) const;

 protected:
  void onPaint(CDeviceContext& dc) override;
  bool onEraseBackground(CDeviceContext& dc) override;

 private:
  std::optional<CSkinImage> image_;
};

}  // namespace pocketeye
