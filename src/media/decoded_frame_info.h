#pragma once

#include <cstdint>

#include "media/picture_writer.h"

namespace pocketeye {

// What accompanies each decoded picture or audio block on its way to the stream session.
struct DecodedFrameInfo {
  enum class Kind : int32_t { kAudio = 0, kPicture = 1 };

  Kind kind = Kind::kPicture;
  int32_t width = 0;               // pictures only
  int32_t heightOrSampleBits = 0;  // picture height, or 16 for audio
  int32_t frameRate = 0;           // thousandths of a frame per second; pictures only
  uint32_t presentationTime = 0;   // timeGetTime milliseconds; 0 for audio without one
  // A picture comes as its writer instead of bytes: it is converted straight into the surface
  // that shows it. Valid only during the frame callback.
  const PictureWriter* writePicture = nullptr;
};

}  // namespace pocketeye
