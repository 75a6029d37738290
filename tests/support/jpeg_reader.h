#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace pocketeye::testing {

// A JPEG file as libjpeg reads it back: its size and its red, green and blue bytes.
struct DecodedJpeg {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// None when the file cannot be opened or holds no JPEG header. The test links libjpeg.
inline std::optional<DecodedJpeg> readJpegFile(const std::filesystem::path& file) {
  std::FILE* input = std::fopen(file.c_str(), "rb");
  if (input == nullptr) return std::nullopt;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, input);
  std::optional<DecodedJpeg> decoded;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    decoded.emplace();
    decoded->width = static_cast<int>(info.output_width);
    decoded->height = static_cast<int>(info.output_height);
    const std::size_t stride = std::size_t{info.output_width} * 3;
    decoded->rgb.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = decoded->rgb.data() + std::size_t{info.output_scanline} * stride;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  std::fclose(input);
  return decoded;
}

}  // namespace pocketeye::testing
