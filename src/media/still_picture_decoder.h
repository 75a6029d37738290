#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/mutex.h"
#include "media/codec_adapter.h"
#include "media/picture_size.h"

namespace pocketeye {

// The channel engine's JPEG adapter: decodes the camera snapshots and the status pictures into
// RGB565 pixels that fit a buffer of a given size. A picture too large for its buffer is scaled
// down, keeping its proportions, instead of being written past it. Any thread.
class CStillPictureDecoder {
 public:
  static constexpr PictureSize kOpenSize = {160, 120};

  CStillPictureDecoder();

  // The picture's size once scaled to fit capacityBytes (RGB565, rows top to bottom, no gaps,
  // in pixels); nothing when the bytes hold no picture.
  std::optional<PictureSize> decode(std::span<const uint8_t> jpeg, std::size_t capacityBytes,
                                    std::vector<uint16_t>& pixels);

  // The largest size of the same proportions as the picture whose pixels fit the capacity.
  static PictureSize fittingSize(PictureSize picture, std::size_t capacityBytes);
  // Nearest-neighbour scaling; the source holds from.width x from.height pixels.
  static std::vector<uint16_t> scaled(std::span<const uint16_t> source, PictureSize from,
                                      PictureSize to);

 private:
  Mutex mutex_;
  CCodecAdapter adapter_ GUARDED_BY(mutex_);
  std::vector<uint16_t> decoded_ GUARDED_BY(mutex_);  // grows to the largest picture
};

}  // namespace pocketeye
