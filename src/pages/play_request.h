#pragma once

#include <cstddef>
#include <cstdint>

#include "textsession/text_session.h"
#include "windowing/window_messages.h"

namespace pocketeye {

// The main dialog's tab sets: wParam kListTabSet with lParam 0, or kLiveTabSet with lParam a
// PlayRequest made with new, whose ownership passes to the main dialog. The text session also
// posts it for the recorder's events (wParam the event type), which leave the tab set as it is.
inline constexpr MessageId UM_SHOW_PAGES = CTextSession::kShowPagesMessage;
inline constexpr WParam kListTabSet = 0;
inline constexpr WParam kLiveTabSet = 1;

// A notice from the recorder, or the loss of the text channel; lParam: the notice code.
inline constexpr MessageId UM_KICKED = CTextSession::kKickedMessage;

// Which camera the live view is to play: its index in the recorder's list (its channel) and
// its camera ID (which also names its I/O device).
struct PlayRequest {
  std::size_t cameraIndex = 0;
  uint32_t cameraId = 0;
};

}  // namespace pocketeye
