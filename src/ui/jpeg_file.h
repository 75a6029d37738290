#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace pocketeye {

// Writes a baseline colour JPEG file of the 24-bit picture (red, green, blue bytes, rows top to
// bottom) at the quality given (0 to 100), through CAtomicFile: the name holds the whole file or
// what it held before, and a link planted there is replaced, not written through. False without
// pixels, for a zero side or too few bytes for the size, and when the file cannot be made or
// written (a full disk, a libjpeg error); the user is told then, as the desktop showed it: "Can't
// open" the name, or "Can't write" it with the reason.
bool writeJpegFile(const std::filesystem::path& file, std::span<const uint8_t> rgb, int width,
                   int height, int quality);

}  // namespace pocketeye
