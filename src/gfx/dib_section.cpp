#include "gfx/dib_section.h"

#include <cstring>
#include <new>

#include "gfx/png_file.h"

namespace pocketeye {
namespace {

constexpr int kBitsPerByte = 8;
constexpr std::size_t kPngBytesPerPixel = 3;

}  // namespace

std::unique_ptr<CDibSection> CDibSection::create(int width, int height, Format format,
                                                 std::size_t rowAlignment) {
  if (!isSide(width) || !isSide(height)) return nullptr;
  if (rowAlignment == 0 || (rowAlignment & (rowAlignment - 1)) != 0) return nullptr;
  try {
    return std::unique_ptr<CDibSection>(new CDibSection(width, height, format, rowAlignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

CDibSection::CDibSection(int width, int height, Format format, std::size_t rowAlignment)
    : width_(width),
      height_(height),
      format_(format),
      stride_((static_cast<std::size_t>(width) * bytesPerPixel() + rowAlignment - 1) &
              ~(rowAlignment - 1)),
      owned_(stride_ * static_cast<std::size_t>(height)),
      bits_(owned_) {}

std::unique_ptr<CDibSection> CDibSection::over(std::span<uint8_t> memory, int width, int height,
                                               std::size_t stride, Format format) {
  if (!isSide(width) || !isSide(height)) return nullptr;
  const std::size_t rowBytes =
      static_cast<std::size_t>(width) * (format == Format::kArgb32 ? kArgbBytes : kRgb565Bytes);
  const std::size_t rows = static_cast<std::size_t>(height);
  if (stride < rowBytes || memory.size() / stride < rows) return nullptr;
  return std::unique_ptr<CDibSection>(
      new CDibSection(memory.first(stride * rows), width, height, stride, format));
}

CDibSection::CDibSection(std::span<uint8_t> memory, int width, int height, std::size_t stride,
                         Format format)
    : width_(width), height_(height), format_(format), stride_(stride), bits_(memory) {}

CDibSection::CDibSection(const CDibSection& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      scale_(other.scale_),
      stride_(other.stride_),
      owned_(other.bits_.begin(), other.bits_.end()),
      bits_(owned_) {}

CDibSection& CDibSection::operator=(const CDibSection& other) {
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
  format_ = other.format_;
  scale_ = other.scale_;
  stride_ = other.stride_;
  owned_.assign(other.bits_.begin(), other.bits_.end());
  bits_ = owned_;
  return *this;
}

int CDibSection::bitsPerPixel() const {
  return static_cast<int>(bytesPerPixel()) * kBitsPerByte;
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
