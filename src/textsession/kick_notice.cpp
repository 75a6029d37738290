#include "textsession/kick_notice.h"

namespace pocketeye {

std::string kickNoticeText(int32_t code) {
  switch (code) {
    case 0:
      return "Live viewer is kicked by live streaming server";
    case 1:
      return "User login timeout";
    case 2:
      return "User account was removed";
    case 3:
    case 5:
      return "Live streaming server can not be connected";
    case 4:
      return "Liveview server can not be connected because virtual memory overruns";
    default:
      return "Internal Server Error";
  }
}

}  // namespace pocketeye
