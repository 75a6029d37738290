#pragma once

#include <map>
#include <memory>

#include "platform/device_context.h"
#include "platform/dib_section.h"

namespace pocketeye {

// The skin's images, each decoded once, and the way the skinned controls put them on the screen.
class CSkinImages {
 public:
  // nullptr for a number that is missing or does not decode.
  CDibSection* image(int number);

  // The whole image stretched onto the rectangle, blended by its own alpha (source over,
  // constant alpha 255), as the skinned controls draw.
  void blend(CDeviceContext& dc, int number, const Rect& onto);

 private:
  std::map<int, std::unique_ptr<CDibSection>> decoded_;  // nullptr: tried and failed
};

// The 4:3 rectangle centred in the placeholder, as the engine's windows are fitted into theirs.
Rect fitFourByThree(const Rect& placeholder);

}  // namespace pocketeye
