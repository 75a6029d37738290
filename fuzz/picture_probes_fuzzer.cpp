// Feeds arbitrary bytes to the three picture size probes and walks them as a media payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "media/frame_chunk.h"
#include "media/h264_size_probe.h"
#include "media/jpeg_size_probe.h"
#include "media/mpeg4_size_probe.h"
#include "media/picture_size.h"

namespace {

using namespace pocketeye;

// A size a probe reports must be one the decoder may allocate for.
void checkBound(const std::optional<PictureSize>& size) {
  if (size && !isPlausiblePictureSize(size->width, size->height)) __builtin_trap();
}

void walkChunks(std::span<const uint8_t> payload) {
  std::size_t offset = 0;
  while (const std::optional<FrameChunk> chunk = chunkAt(payload, offset)) {
    const bool inside = chunk->data.data() >= payload.data() &&
                        chunk->data.data() + chunk->data.size() <= payload.data() + payload.size();
    if (!inside) __builtin_trap();
    offset += chunk->footprint();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  checkBound(probeH264PictureSize(bytes));
  checkBound(probeMpeg4PictureSize(bytes));
  checkBound(probeJpegPictureSize(bytes));
  walkChunks(bytes);
  return 0;
}
