#include "platform/dib_section.h"

#include <cstring>

#include "platform/png_file.h"

namespace pocketeye {
namespace {

constexpr int kArgbBytes = 4;
constexpr int kRgb565Bytes = 2;
constexpr int kBitsPerByte = 8;
constexpr std::size_t kPngBytesPerPixel = 3;

int bytesFor(CDibSection::Format format) {
  return format == CDibSection::Format::kArgb32 ? kArgbBytes : kRgb565Bytes;
}

}  // namespace

std::unique_ptr<CDibSection> CDibSection::create(int width, int height, Format format,
                                                 std::size_t rowAlignment) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  if (rowAlignment == 0 || (rowAlignment & (rowAlignment - 1)) != 0) return nullptr;
  return std::unique_ptr<CDibSection>(new CDibSection(width, height, format, rowAlignment));
}

CDibSection::CDibSection(int width, int height, Format format, std::size_t rowAlignment)
    : width_(width),
      height_(height),
      format_(format),
      stride_((static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesFor(format)) +
               rowAlignment - 1) &
              ~(rowAlignment - 1)),
      bits_(stride_ * static_cast<std::size_t>(height)) {}

int CDibSection::bitsPerPixel() const {
  return bytesFor(format_) * kBitsPerByte;
}

std::size_t CDibSection::bytesPerPixel() const {
  return static_cast<std::size_t>(bytesFor(format_));
}

std::size_t CDibSection::stride() const {
  return stride_;
}

std::size_t CDibSection::byteOffset(int x, int y) const {
  return static_cast<std::size_t>(y) * stride() + static_cast<std::size_t>(x) * bytesPerPixel();
}

bool CDibSection::copyArea(const CDibSection& source, const Rect& area) {
  if (source.width_ != width_ || source.height_ != height_ || source.format_ != format_)
    return false;
  const Rect clipped = area.intersect(bounds());
  if (clipped.empty()) return true;
  const std::size_t rowBytes = static_cast<std::size_t>(clipped.width()) * bytesPerPixel();
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    std::memcpy(&bits_[byteOffset(clipped.left, y)],
                &source.bits_[source.byteOffset(clipped.left, y)], rowBytes);
  }
  return true;
}

Argb CDibSection::pixel(int x, int y) const {
  const uint8_t* at = &bits_[byteOffset(x, y)];
  if (format_ == Format::kRgb565) return fromRgb565(static_cast<uint16_t>(at[0] | (at[1] << 8)));
  return static_cast<Argb>(at[0]) | (static_cast<Argb>(at[1]) << 8) |
         (static_cast<Argb>(at[2]) << 16) | (static_cast<Argb>(at[3]) << 24);
}

void CDibSection::setPixel(int x, int y, Argb value) {
  uint8_t* at = &bits_[byteOffset(x, y)];
  if (format_ == Format::kRgb565) {
    const uint16_t packed = toRgb565(value);
    at[0] = static_cast<uint8_t>(packed & 0xFFU);
    at[1] = static_cast<uint8_t>(packed >> 8);
    return;
  }
  at[0] = argbBlue(value);
  at[1] = argbGreen(value);
  at[2] = argbRed(value);
  at[3] = alphaOf(value);
}

bool CDibSection::saveAsPng(const std::filesystem::path& file) const {
  std::vector<uint8_t> rgbBytes;
  rgbBytes.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                   kPngBytesPerPixel);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Argb value = pixel(x, y);
      rgbBytes.push_back(argbRed(value));
      rgbBytes.push_back(argbGreen(value));
      rgbBytes.push_back(argbBlue(value));
    }
  }
  return writePngFile(file, static_cast<uint32_t>(width_), static_cast<uint32_t>(height_),
                      rgbBytes);
}

}  // namespace pocketeye
