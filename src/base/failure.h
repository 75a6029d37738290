#pragma once

#include <cstdint>
#include <string>

namespace pocketeye {

// Why something failed, in words a user can act on: the step that failed ("connect to
// 192.0.2.10:5150", "USERLOGIN answer"), the recorder's status or the system's errno when
// either is known, and a short text ("connection refused", "header block over 64 KiB"). It
// travels in an Outcome up to the command line and the screens; the numeric result codes that
// peers and callers rely on are derived from its kind, status and request.
struct Failure {
  enum class Kind : uint8_t {
    kLocal,       // here, not at a recorder: a setting, a file, a check before anything went out
    kConnection,  // no connection, or it broke: resolving, connecting, sending, receiving, a stop
    kAnswer,      // an answer that breaks the protocol's rules or bounds
    kStatus,      // the recorder answered with another status than the request needs
    kRefused,     // the recorder refused the user name or password
  };

  std::string step;
  int32_t status = 0;   // the recorder's status; 0 when it gave none
  int systemError = 0;  // errno; 0 when the system reported none
  std::string text;
  Kind kind = Kind::kLocal;
  std::string request;  // the method of the request that failed ("DESCRIBE"); empty outside one
  // The peer never answered: it was not reached, or not a byte came back.
  bool unanswered = false;

  // A failure of the kind at the step, in the text's words; the rest is the caller's to add.
  static Failure of(Kind kind, std::string step, std::string text);

  bool empty() const { return step.empty() && text.empty(); }
  // "step: text", or whichever of the two there is.
  std::string describe() const;

  bool operator==(const Failure&) const = default;
};

}  // namespace pocketeye
