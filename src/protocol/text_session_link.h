#pragma once

#include <cstdint>

#include "protocol/text_session_hand_over.h"

namespace pocketeye {

// What the session controller needs of the text session of its connections. The text session
// lives in a higher layer, owned by whoever owns the controller (the application, the command
// line), which lends the controller this link for as long as the controller lives.
class TextSessionLink : public TextSessionHandOver {
 public:
  // Closes any connection still open and forgets what the last one left (its transaction texts,
  // its overlay style), as a text session made for a new connection starts.
  virtual void startAfresh() = 0;
  // Identifies the server in the messages the session posts; -1 suppresses them.
  virtual void setServerSlot(int32_t slot) = 0;
  // Sends the text channel's own logout, then resets the session; true when the send worked.
  virtual bool textLogout() = 0;
};

}  // namespace pocketeye
