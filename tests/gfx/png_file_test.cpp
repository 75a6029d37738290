/*
 * Checks the PNG writer by taking its file apart again without the project's own decoder.
 * readChunks() splits the file and compares the CRCs, then zlib inflates the pixel data for a
 * comparison byte by byte. The last test covers sizes and paths that must be refused.
 */
#include "gfx/png_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/temporary_folder.h"

namespace pocketeye {
namespace {

// Reads four bytes, most significant first: 00 00 01 02 gives 258. The cast keeps a byte such as
// 0x89 from being sign-extended where char is signed.
uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The chunks of a PNG file by type, each checked against its CRC.
std::map<std::string, std::string> readChunks(const std::string& png) {
  std::map<std::string, std::string> chunks;
  // Chunks start after the 8-byte signature. Each takes 12 bytes besides its data (length, type
  // and CRC), so a 13-byte IHDR moves the position from 8 to 33.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = bigEndian(png, at);
    const std::string typeAndData = png.substr(at + 4, 4 + length);
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                             static_cast<uInt>(typeAndData.size()));
    EXPECT_EQ(bigEndian(png, at + 8 + length), crc) << typeAndData.substr(0, 4);
    chunks[typeAndData.substr(0, 4)] = typeAndData.substr(4);
    at += 12 + length;
  }
  return chunks;
}

TEST(PngFileTest, WritesRowsThatInflateBackToThePixels) {
  testing::TemporaryFolder folder;
  const std::vector<uint8_t> rgb{255, 0,  0,  0,  255, 0,  0,  0,  255,
                                 10,  20, 30, 40, 50,  60, 70, 80, 90};
  const auto file = folder.path() / "picture.png";
  ASSERT_TRUE(writePngFile(file, 3, 2, rgb));

  std::ifstream input(file, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto chunks = readChunks(png);
  ASSERT_EQ(chunks.count("IHDR"), 1u);
  EXPECT_EQ(bigEndian(chunks["IHDR"], 0), 3u);
  EXPECT_EQ(bigEndian(chunks["IHDR"], 4), 2u);
  EXPECT_EQ(chunks["IHDR"].substr(8), std::string("\x08\x02\x00\x00\x00", 5));
  ASSERT_EQ(chunks.count("IEND"), 1u);

  // Two rows, each one filter byte and three pixels of three bytes.
  std::vector<uint8_t> rows(2 * (1 + 9));
  uLongf size = rows.size();
  ASSERT_EQ(::uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(chunks["IDAT"].data()),
                         static_cast<uLong>(chunks["IDAT"].size())),
            Z_OK);
  const std::vector<uint8_t> expected{0, 255, 0,  0,  0,  255, 0,  0,  0,  255,
                                      0, 10,  20, 30, 40, 50,  60, 70, 80, 90};
  EXPECT_EQ(rows, expected);
}

TEST(PngFileTest, RefusesPixelsThatDoNotFitTheSize) {
  testing::TemporaryFolder folder;
  // Nine bytes are three pixels: 2 x 2 needs twelve, a width of 0 is no picture, and 3 x 1 fits
  // exactly, so there only the missing folder is left to refuse.
  const std::vector<uint8_t> rgb(9, 0);
  EXPECT_FALSE(writePngFile(folder.path() / "a.png", 2, 2, rgb));
  EXPECT_FALSE(writePngFile(folder.path() / "b.png", 0, 3, rgb));
  EXPECT_FALSE(writePngFile(folder.path() / "missing-folder" / "c.png", 3, 1, rgb));
}

}  // namespace
}  // namespace pocketeye
