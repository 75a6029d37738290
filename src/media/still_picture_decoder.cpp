#include "media/still_picture_decoder.h"

#include <algorithm>
#include <cmath>

#include "base/mutex_lock.h"

namespace pocketeye {

namespace {

constexpr std::size_t kBytesPerPixel = 2;

std::size_t pixelCount(PictureSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

}  // namespace

CStillPictureDecoder::CStillPictureDecoder() {
  adapter_.openCodec(kOpenSize.width, kOpenSize.height, CCodecAdapter::kModeJpeg);
}

std::optional<PictureSize> CStillPictureDecoder::decode(std::span<const uint8_t> jpeg,
                                                        std::size_t capacityBytes,
                                                        std::vector<uint16_t>& pixels) {
  MutexLock lock(mutex_);
  PictureSize size;
  if (adapter_.decodePicture(jpeg, decoded_, size) != CCodecAdapter::DecodeResult::kPicture)
    return std::nullopt;
  const PictureSize fitting = fittingSize(size, capacityBytes);
  if (fitting.width < 1 || fitting.height < 1) return std::nullopt;
  const std::span<const uint16_t> picture(decoded_.data(), pixelCount(size));
  if (fitting == size) {
    pixels.assign(picture.begin(), picture.end());
  } else {
    pixels = scaled(picture, size, fitting);
  }
  return fitting;
}

PictureSize CStillPictureDecoder::fittingSize(PictureSize picture, std::size_t capacityBytes) {
  const std::size_t capacityPixels = capacityBytes / kBytesPerPixel;
  if (pixelCount(picture) <= capacityPixels) return picture;
  const double factor =
      std::sqrt(static_cast<double>(capacityPixels) / static_cast<double>(pixelCount(picture)));
  PictureSize fitting{static_cast<int32_t>(std::floor(picture.width * factor)),
                      static_cast<int32_t>(std::floor(picture.height * factor))};
  // Rounding may leave one row too many.
  while (fitting.height > 0 && pixelCount(fitting) > capacityPixels)
    --fitting.height;
  return fitting;
}

std::vector<uint16_t> CStillPictureDecoder::scaled(std::span<const uint16_t> source,
                                                   PictureSize from, PictureSize to) {
  std::vector<uint16_t> target(pixelCount(to));
  for (int32_t y = 0; y < to.height; ++y) {
    const auto sourceRow = static_cast<std::size_t>(int64_t{y} * from.height / to.height);
    for (int32_t x = 0; x < to.width; ++x) {
      const auto sourceColumn = static_cast<std::size_t>(int64_t{x} * from.width / to.width);
      target[static_cast<std::size_t>(y) * static_cast<std::size_t>(to.width) +
             static_cast<std::size_t>(x)] =
          source[sourceRow * static_cast<std::size_t>(from.width) + sourceColumn];
    }
  }
  return target;
}

}  // namespace pocketeye
