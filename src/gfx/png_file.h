#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace pocketeye {

// Writes an 8-bit RGB picture (rows top to bottom, 3 bytes per pixel, no gaps) as a PNG file.
// False when the file cannot be written or the sizes do not fit the pixels.
bool writePngFile(const std::filesystem::path& file, uint32_t width, uint32_t height,
                  std::span<const uint8_t> rgb);

}  // namespace pocketeye
