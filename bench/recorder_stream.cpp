/*
 * Runs one encoder over picture numbers counted from 0 and writes each coded result straight to
 * the file, so the whole stream is never held in memory.
 */
#include "recorder_stream.h"

#include <fstream>

#include "video_encoder.h"

namespace pocketeye::bench {

void writeRecorderStream(const std::filesystem::path& file, Size picture, const std::string& preset,
                         uint32_t cameraId, uint64_t pictures) {
  recorder_sim::VideoFormat format;
  format.size = {static_cast<uint32_t>(picture.cx), static_cast<uint32_t>(picture.cy)};
  format.frameRate = 25;
  format.x264Preset = preset;
  format.cameraId = cameraId;
  recorder_sim::VideoEncoder encoder(format);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (uint64_t frame = 0; frame < pictures; ++frame) {
    // A number for which the encoder returns nothing adds no bytes; with `pictures` 0 the file is
    // left empty.
    if (const auto coded = encoder.encode(frame, false)) {
      out.write(reinterpret_cast<const char*>(coded->data.data()),
                static_cast<std::streamsize>(coded->data.size()));
    }
  }
}

}  // namespace pocketeye::bench
