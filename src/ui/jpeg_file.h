#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace pocketeye {

// Writes a baseline colour JPEG file of the 24-bit picture (red, green, blue bytes, rows top to
// bottom) at the quality given (0 to 100). False without pixels, for a zero side or too few
// bytes for the size, and when the file cannot be opened (the user is told, as the desktop
// showed it) or libjpeg fails while writing (nothing is told; a partial file may remain).
bool writeJpegFile(const std::filesystem::path& file, std::span<const uint8_t> rgb, int width,
                   int height, int quality);

}  // namespace pocketeye
