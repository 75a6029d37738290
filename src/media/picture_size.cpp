#include "media/picture_size.h"

#include <algorithm>
#include <cmath>

namespace pocketeye {

PictureSize shownPictureSize(PictureSize decoded) {
  const int64_t pixels = int64_t{decoded.width} * decoded.height;
  if (pixels <= kMaxShownPixels) return decoded;
  const double scale =
      std::sqrt(static_cast<double>(kMaxShownPixels) / static_cast<double>(pixels));
  return {std::max(1, static_cast<int32_t>(decoded.width * scale)),
          std::max(1, static_cast<int32_t>(decoded.height * scale))};
}

}  // namespace pocketeye
