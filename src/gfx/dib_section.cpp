/*
 * Allocates pixel buffers, copies areas between them and writes them out as PNG. Creation checks
 * sizes first, so the constructor can work out stride and buffer size unchecked. Copying and
 * saving reach pixels through byteOffset() or pixel(), which account for padding at row ends.
 */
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
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  // A power of two has a single bit set: 8 & 7 is 0, but 6 & 5 is 4. The constructor's rounding
  // mask relies on it.
  if (rowAlignment == 0 || (rowAlignment & (rowAlignment - 1)) != 0) return nullptr;
  try {
    return std::unique_ptr<CDibSection>(new CDibSection(width, height, format, rowAlignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Members initialise in declaration order: format_ must precede stride_, which calls
// bytesPerPixel(), and stride_ must precede bits_. Three RGB565 pixels aligned to 4 give (6 + 3) &
// ~3 = 8 bytes a row.
CDibSection::CDibSection(int width, int height, Format format, std::size_t rowAlignment)
    : width_(width),
      height_(height),
      format_(format),
      stride_((static_cast<std::size_t>(width) * bytesPerPixel() + rowAlignment - 1) &
              ~(rowAlignment - 1)),
      bits_(stride_ * static_cast<std::size_t>(height)) {}

int CDibSection::bitsPerPixel() const {
  return static_cast<int>(bytesPerPixel()) * kBitsPerByte;
}

bool CDibSection::copyArea(const CDibSection& source, const Rect& area) {
  if (source.width_ != width_ || source.height_ != height_ || source.format_ != format_)
    return false;
  const Rect clipped = area.intersect(bounds());
  if (clipped.empty()) return true;
  const std::size_t rowBytes = static_cast<std::size_t>(clipped.width()) * bytesPerPixel();
  // Offsets are taken per surface, as strides differ when the row alignments do.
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
