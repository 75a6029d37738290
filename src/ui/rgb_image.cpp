#include "ui/rgb_image.h"

#include "base/ascii_case.h"
#include "ui/jpeg_file.h"

namespace pocketeye {
namespace {

constexpr int kJpegQuality = 100;

uint8_t scaled(unsigned value, double maximum) {
  return static_cast<uint8_t>(static_cast<double>(value) / maximum * 255.0);
}

}  // namespace

std::array<uint8_t, 3> CRgbImage::rgbOf(uint16_t pixel) {
  return {scaled((pixel >> 11) & 0x1FU, 31.0), scaled((pixel >> 5) & 0x3FU, 63.0),
          scaled(pixel & 0x1FU, 31.0)};
}

CRgbImage CRgbImage::fromRgb565(std::span<const uint8_t> pixels, int width, int height) {
  const std::size_t count = width > 0 && height > 0
                                ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                                : 0;
  std::vector<uint8_t> bytes;
  // Too few pixels for the size make an empty picture, which no writer takes.
  if (pixels.size() < count * 2) return CRgbImage(std::move(bytes), width, height);
  bytes.reserve(count * kBytesPerPixel);
  for (std::size_t index = 0; index < count; ++index) {
    const auto pixel = static_cast<uint16_t>(pixels[2 * index] | (pixels[2 * index + 1] << 8));
    const std::array<uint8_t, 3> rgb = rgbOf(pixel);
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
  }
  return CRgbImage(std::move(bytes), width, height);
}

CRgbImage::CRgbImage(std::vector<uint8_t> bytes, int width, int height)
    : bytes_(std::move(bytes)), width_(width), height_(height) {}

bool CRgbImage::save(const std::filesystem::path& file, std::string_view format) const {
  if (!equalIgnoringAsciiCase(format, "jpg")) return false;
  return writeJpegFile(file, bytes_, width_, height_, kJpegQuality);
}

}  // namespace pocketeye
