#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace pocketeye {

// What libav's error number means, as its own text says it.
inline std::string avErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof(text));
  return text;
}

}  // namespace pocketeye
