#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "protocol/text_session_hand_over.h"

namespace pocketeye {

// What the session controller needs of the text session of a connection. The text session
// itself lives in a higher layer; the controller gets new ones from a factory.
class TextSessionLink : public TextSessionHandOver {
 public:
  // Identifies the server in the messages the session posts; -1 suppresses them.
  virtual void setServerSlot(int32_t slot) = 0;
  // Sends the text channel's own logout, then resets the session; true when the send worked.
  virtual bool textLogout() = 0;
};

using TextSessionFactory = std::function<std::unique_ptr<TextSessionLink>()>;

}  // namespace pocketeye
