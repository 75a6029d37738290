#include "ui/jpeg_error_manager.h"

#include <string>

#include "base/translation.h"
#include "controls/message_box.h"
#include "windowing/window_messages.h"
#include "windowing/window_system.h"

namespace pocketeye {
namespace {

[[noreturn]] void escapeOnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->escape, 1);
}

// The library's message output, which libjpeg's own emit_message calls for the first warning of
// an image (and for traces, which stay off).
void showWarning(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  if (!CWindowSystem::exists()) {
    std::fprintf(stderr, "%s: %s\n", JpegErrorManager::kWarningCaption, text);
    return;
  }
  MessageBox(CWindowSystem::current().activeWindow(), text, tr(JpegErrorManager::kWarningCaption),
             MB_ICONERROR);
}

}  // namespace

jpeg_error_mgr* JpegErrorManager::install() {
  jpeg_error_mgr* standard = jpeg_std_error(&manager);
  manager.error_exit = escapeOnError;
  manager.output_message = showWarning;
  return standard;
}

}  // namespace pocketeye
