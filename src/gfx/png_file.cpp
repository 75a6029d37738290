/*
 * Encodes an RGB picture as a PNG in memory and then writes it out in one go. The pixels are
 * checked against the sizes, laid out as rows with a filter byte, compressed with zlib as a single
 * block of data, and wrapped in the header, data and end chunks. PNG requires that order, with the
 * signature first.
 */
#include "gfx/png_file.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <string_view>
#include <vector>

namespace pocketeye {

namespace {

void appendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC over type and data.
void appendChunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  appendBigEndian(out, static_cast<uint32_t>(data.size()));
  // The checksum starts at the type, leaving out the length just written.
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = ::crc32(0, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  appendBigEndian(out, static_cast<uint32_t>(crc));
}

// Every row starts with filter type 0 (none).
std::vector<uint8_t> filteredRows(uint32_t width, uint32_t height, std::span<const uint8_t> rgb) {
  // Widened before multiplying, so a large width doesn't wrap at 32 bits. A 2 by 2 picture takes
  // (6 + 1) * 2 = 14 bytes.
  const std::size_t rowBytes = std::size_t{width} * 3;
  std::vector<uint8_t> rows;
  rows.reserve((rowBytes + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    const auto row = rgb.subspan(y * rowBytes, rowBytes);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  return rows;
}

}  // namespace

bool writePngFile(const std::filesystem::path& file, uint32_t width, uint32_t height,
                  std::span<const uint8_t> rgb) {
  // The exact match is what lets filteredRows() cut out each row without running past the pixels.
  if (width == 0 || height == 0 || rgb.size() != std::size_t{width} * height * 3) return false;
  const std::vector<uint8_t> rows = filteredRows(width, height, rgb);
  // Room for the worst case; compress2 then replaces the size with the bytes really used, and the
  // resize drops the rest.
  uLongf compressedSize = ::compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> compressed(compressedSize);
  if (::compress2(compressed.data(), &compressedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
    return false;
  }
  compressed.resize(compressedSize);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter set, no interlace
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  // Opened only after encoding has succeeded, so a failed compression leaves an existing file as
  // it was.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Flushing first brings out errors in buffered writes; a failed open also ends here as false.
  return static_cast<bool>(out.flush());
}

}  // namespace pocketeye
