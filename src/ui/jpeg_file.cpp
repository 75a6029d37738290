#include "ui/jpeg_file.h"

#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/translation.h"
#include "controls/message_box.h"
#include "store/atomic_file.h"
#include "ui/jpeg_error_manager.h"
#include "windowing/window_messages.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

constexpr int kComponents = 3;

// As the framework's own message box: over the active window, captioned with the program's name;
// without a screen the message goes to the error output.
void tell(const std::string& text) {
  if (!CWindowSystem::exists()) {
    std::fputs(text.c_str(), stderr);
    return;
  }
  MessageBox(CWindowSystem::current().activeWindow(), text, kApplicationName, MB_ICONWARNING);
}

void tellCannotOpen(const std::filesystem::path& file) {
  tell(trf("JpegFile :\nCan't open {0}\n", file.string()));
}

void tellCannotWrite(const std::filesystem::path& file, const std::string& why) {
  tell(trf("JpegFile :\nCan't write {0}: {1}\n", file.string(), why));
}

void setUp(jpeg_compress_struct& info, int width, int height, int quality) {
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = kComponents;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
}

void writeRows(jpeg_compress_struct& info, const uint8_t* rgb) {
  const std::size_t stride = std::size_t{info.image_width} * kComponents;
  while (info.next_scanline < info.image_height) {
    // libjpeg takes rows through non-const pointers but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t{info.next_scanline} * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
}

// Only plain objects live here, so the jump back from a fatal error skips no destructor; on
// failure the library's message goes to problem.
bool compress(std::FILE* output, const uint8_t* rgb, int width, int height, int quality,
              std::string& problem) {
  jpeg_compress_struct info{};
  JpegErrorManager errors{};
  info.err = errors.install();
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&info);
    problem = errors.message;
    return false;
  }
  jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof(info));
  jpeg_stdio_dest(&info, output);
  setUp(info, width, height, quality);
  jpeg_start_compress(&info, TRUE);
  writeRows(info, rgb);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool writeJpegFile(const std::filesystem::path& file, std::span<const uint8_t> rgb, int width,
                   int height, int quality) {
  if (rgb.empty() || width <= 0 || height <= 0) return false;
  if (rgb.size() / kComponents / static_cast<std::size_t>(width) <
      static_cast<std::size_t>(height)) {
    return false;
  }
  // Linux names files in UTF-8, so the path goes to the file system as it is.
  CAtomicFile atomic(file);
  if (!atomic.isOpen()) {
    tellCannotOpen(file);
    return false;
  }
  // libjpeg writes through stdio, on a descriptor of its own: the file keeps its for the commit.
  std::FILE* output = ::fdopen(::dup(atomic.descriptor()), "wb");
  if (output == nullptr) {
    tellCannotWrite(file, std::strerror(errno));
    return false;
  }
  std::string problem;
  const bool written = compress(output, rgb.data(), width, height, quality, problem);
  const bool closed = std::fclose(output) == 0;
  if (written && !closed) problem = std::strerror(errno);
  if (written && closed && !atomic.commit()) problem = atomic.errorText();
  if (!problem.empty()) {
    tellCannotWrite(file, problem);
    return false;
  }
  return true;
}

}  // namespace pocketeye
