#pragma once

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "base/translation.h"

namespace pocketeye {

// libjpeg's standard error manager with the messages routed as this client shows them: a fatal
// error jumps back to the setjmp made on escape, keeping the library's message (libjpeg is not
// built for unwinding, and the caller turns the jump into a result); a warning goes to a message
// box captioned "JPEG Error" over the active window, or to the error output without a screen.
struct JpegErrorManager {
  static constexpr const char* kWarningCaption = untranslated("JPEG Error");

  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is one to the whole
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];

  // Sets the standard manager up with these routes; the result goes to the object's err.
  jpeg_error_mgr* install();
};

}  // namespace pocketeye
