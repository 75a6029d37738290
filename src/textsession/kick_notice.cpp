#include "textsession/kick_notice.h"

#include "base/translation.h"

namespace pocketeye {

std::string kickNoticeText(int32_t code) {
  switch (code) {
    case 0:
      return untranslated("Live viewer is kicked by live streaming server");
    case 1:
      return untranslated("User login timeout");
    case 2:
      return untranslated("User account was removed");
    case 3:
    case 5:
      return untranslated("Live streaming server can not be connected");
    case 4:
      return untranslated("Liveview server can not be connected because virtual memory overruns");
    default:
      return untranslated("Internal Server Error");
  }
}

}  // namespace pocketeye
