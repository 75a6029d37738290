/*
 * Decodes 32-bit BMP files into pixel rows that run from top to bottom. loadBitmap finds the
 * built-in file and decodeBitmap checks it in steps: first that the headers are there and of the
 * one supported kind, then the dimensions, then that all pixels lie within the file. Memory for
 * the pixels is taken only after these checks.
 */
#include "resources/resource_bitmap.h"

#include <cstdlib>
#include <limits>

#include "base/little_endian.h"
#include "resources/resource_table.h"

namespace pocketeye {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kInfoSizeAt = 14;
constexpr std::size_t kWidthAt = 18;
constexpr std::size_t kHeightAt = 22;
constexpr std::size_t kBitsAt = 28;
constexpr std::size_t kCompressionAt = 30;
constexpr std::uint16_t kBitsPerPixel = 32;
constexpr std::size_t kBytesPerPixel = 4;
constexpr std::uint32_t kUncompressed = 0;
// Bounds the pixel count before memory is taken for it: far above any skin bitmap.
constexpr std::uint64_t kMostPixels = 1u << 24;

bool hasSupportedHeader(std::span<const std::uint8_t> file) {
  // The length test must come first: 14 + 40 = 54 bytes cover every header field read here and in
  // decodeBitmap.
  return file.size() >= kFileHeaderSize + kInfoHeaderSize && file[0] == 'B' && file[1] == 'M' &&
         littleEndian32(file, kInfoSizeAt) == kInfoHeaderSize &&
         littleEndian16(file, kBitsAt) == kBitsPerPixel &&
         littleEndian32(file, kCompressionAt) == kUncompressed;
}

}  // namespace

std::optional<ResourceBitmap> decodeBitmap(std::span<const std::uint8_t> file) {
  if (!hasSupportedHeader(file)) return std::nullopt;
  const auto width = static_cast<std::int32_t>(littleEndian32(file, kWidthAt));
  const auto signedHeight = static_cast<std::int32_t>(littleEndian32(file, kHeightAt));
  // The smallest 32-bit value has no positive counterpart, so std::abs below would overflow on it.
  if (width <= 0 || signedHeight == 0 || signedHeight == std::numeric_limits<int32_t>::min()) {
    return std::nullopt;
  }
  ResourceBitmap bitmap;
  bitmap.width = static_cast<std::uint32_t>(width);
  bitmap.height = static_cast<std::uint32_t>(std::abs(signedHeight));
  const std::uint64_t count = std::uint64_t{bitmap.width} * bitmap.height;
  const std::uint64_t offset = littleEndian32(file, kPixelOffsetAt);
  // The limit is tested first, which keeps the sum far from overflowing 64 bits. A 2 by 2 bitmap
  // at offset 54 needs 54 + 4 * 4 = 70 bytes.
  if (count > kMostPixels || offset + count * kBytesPerPixel > file.size()) return std::nullopt;
  bitmap.pixels.resize(static_cast<std::size_t>(count));
  const bool bottomUp = signedHeight > 0;
  for (std::size_t row = 0; row < bitmap.height; ++row) {
    // With a height of 3 stored bottom-up, file row 0 goes to row 2 and file row 2 to row 0.
    const std::size_t target = bottomUp ? bitmap.height - 1 - row : row;
    for (std::size_t column = 0; column < bitmap.width; ++column) {
      // BMP rows are padded to four bytes, which 32-bit pixels fill exactly, so rows follow each
      // other without gaps.
      const auto at =
          static_cast<std::size_t>(offset) + (row * bitmap.width + column) * kBytesPerPixel;
      bitmap.pixels[target * bitmap.width + column] = littleEndian32(file, at);
    }
  }
  return bitmap;
}

std::optional<ResourceBitmap> loadBitmap(int number) {
  const auto file = findResource(ResourceType::Bitmap, number);
  if (!file) return std::nullopt;
  return decodeBitmap(*file);
}

}  // namespace pocketeye
