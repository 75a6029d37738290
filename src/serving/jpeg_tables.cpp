#include "serving/jpeg_tables.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace pocketeye {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back,
// as libjpeg's own examples do, since libjpeg is not built for unwinding.
struct ErrorEscape {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is one to the whole
  std::jmp_buf escape;
};

[[noreturn]] void escapeOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorEscape*>(info->err)->escape, 1);
}

void ignoreWarning(j_common_ptr, int) {}

struct Coded {
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
};

// Only plain objects live here, so the jump back from escapeOnError skips no destructor.
bool recode(std::span<const uint8_t> jpeg, Coded& coded) {
  jpeg_decompress_struct in{};
  jpeg_compress_struct out{};
  ErrorEscape errors{};
  in.err = jpeg_std_error(&errors.manager);
  out.err = &errors.manager;
  errors.manager.error_exit = escapeOnError;
  errors.manager.emit_message = ignoreWarning;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    std::free(coded.bytes);
    coded = {};
    return false;
  }
  jpeg_create_decompress(&in);
  jpeg_create_compress(&out);
  jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&in, TRUE);
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
  jpeg_mem_dest(&out, &coded.bytes, &coded.size);
  // The critical parameters come with the defaults, the standard Huffman tables among them.
  jpeg_copy_critical_parameters(&in, &out);
  out.optimize_coding = FALSE;
  jpeg_write_coefficients(&out, coefficients);
  jpeg_finish_compress(&out);
  jpeg_finish_decompress(&in);
  jpeg_destroy_compress(&out);
  jpeg_destroy_decompress(&in);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> withStandardHuffmanTables(std::span<const uint8_t> jpeg) {
  Coded coded;
  if (jpeg.empty() || !recode(jpeg, coded)) return std::nullopt;
  std::vector<uint8_t> result(coded.bytes, coded.bytes + coded.size);
  std::free(coded.bytes);
  return result;
}

}  // namespace pocketeye
