#pragma once

#include <cstdint>

namespace pocketeye {

// What a window does with the messages dispatched to it; called on the user-interface thread.
class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // The result goes back to a sender; posted messages drop it.
  virtual intptr_t onMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace pocketeye
