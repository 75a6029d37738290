#pragma once

#include <cstdint>

namespace pocketeye {

// Width and height of a picture in pixels.
struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const PictureSize&) const = default;
};

// No picture side read from a stream may exceed this: it bounds every buffer a stream can make
// the decoder take.
inline constexpr int32_t kMaxPictureSide = 8192;

inline bool isPlausiblePictureSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// A picture is shown, and kept in its channel's surface, with at most this many pixels: more
// than any screen the client draws on shows of a picture.
inline constexpr int64_t kMaxShownPixels = 1920 * 1080;

// The size a decoded picture is written at: its own, or one of the same proportions within
// kMaxShownPixels.
PictureSize shownPictureSize(PictureSize decoded);

}  // namespace pocketeye
