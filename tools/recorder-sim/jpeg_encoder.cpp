#include "jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace pocketeye::recorder_sim {

namespace {

// libjpeg reports errors by calling error_exit, which must not return; it jumps back to the
// compression's start, as libjpeg's own examples do, since unwinding through C frames is not
// something libjpeg is built for.
struct ErrorEscape {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is one to the whole
  std::jmp_buf escape;
};

[[noreturn]] void escapeOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorEscape*>(info->err)->escape, 1);
}

void setUp(jpeg_compress_struct& info, PictureSize size, int quality) {
  info.image_width = size.width;
  info.image_height = size.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
}

void writeRows(jpeg_compress_struct& info, std::span<const uint8_t> rgb) {
  const std::size_t stride = std::size_t{info.image_width} * 3;
  while (info.next_scanline < info.image_height) {
    // libjpeg takes rows through non-const pointers but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t{info.next_scanline} * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
}

// Only plain objects live here, so the jump back from escapeOnError skips no destructor.
bool compress(std::span<const uint8_t> rgb, PictureSize size, int quality, unsigned char** out,
              unsigned long* outSize) {
  jpeg_compress_struct info{};
  ErrorEscape errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = escapeOnError;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
  jpeg_mem_dest(&info, out, outSize);
  setUp(info, size, quality);
  jpeg_start_compress(&info, TRUE);
  writeRows(info, rgb);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<uint8_t> encodeJpeg(std::span<const uint8_t> rgb, PictureSize size, int quality) {
  if (rgb.size() != std::size_t{size.width} * size.height * 3)
    throw std::runtime_error("the picture does not have the size given");
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  const bool encoded = compress(rgb, size, quality, &buffer, &length);
  std::vector<uint8_t> file;
  if (encoded) file.assign(buffer, buffer + length);
  // jpeg_mem_dest's buffer is the caller's to free, whether or not compression finished.
  std::free(buffer);
  if (!encoded) throw std::runtime_error("libjpeg could not compress the snapshot");
  return file;
}

}  // namespace pocketeye::recorder_sim
