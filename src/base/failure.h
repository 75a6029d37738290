#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {

// Why something failed, in words a user can act on: the step that failed ("connect to
// 192.0.2.10:5150", "USERLOGIN answer"), the recorder's status or the system's errno when
// either is known, and a short text ("connection refused", "header block over 64 KiB").
// Results keep their numeric codes, which peers and callers rely on; this travels beside them
// up to the command line and the screens.
struct Failure {
  std::string step;
  int32_t status = 0;   // the recorder's status; 0 when it gave none
  int systemError = 0;  // errno; 0 when the system reported none
  std::string text;
  // The peer never answered: it was not reached, or not a byte came back.
  bool unanswered = false;

  bool empty() const { return step.empty() && text.empty(); }
  // "step: text", or whichever of the two there is.
  std::string describe() const;

  bool operator==(const Failure&) const = default;
};

}  // namespace pocketeye
