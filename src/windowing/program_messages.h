#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "windowing/window_messages.h"

// The program's own messages, in one table so that no number is taken twice: those its windows
// post or send to each other and to themselves, and the sound player's thread messages. The
// numbers are the ones the client has always used, so that a trace reads the same.
namespace pocketeye {

// The main dialog's tab bar. TAB_REMOVE_PAGE: wParam the tab index, lParam non-zero to destroy
// the page too; answers 1, or 0 for an index past the last tab. TAB_ADD_PAGE: wParam the item
// text (const char*), lParam a TabPageRecord*; answers the new tab's index, or -1 when the
// record has no page.
inline constexpr MessageId TAB_REMOVE_PAGE = 1025;
inline constexpr MessageId TAB_ADD_PAGE = 1026;

// Posted by the frame tick to the notify window on every tick while a channel's media
// connection is broken, or while its last open failed and no close let it go since; wParam the
// channel, lParam 0.
inline constexpr MessageId WM_CHANNEL_LOST = 1225;
// Posted by the snapshot fetcher to its window when fetched snapshots wait to be taken; wParam
// and lParam 0.
inline constexpr MessageId UM_SNAPSHOTS_FETCHED = 1226;

// To the main dialog: its tab sets (wParam kListTabSet with lParam 0, or kLiveTabSet with a
// PlayRequest), and from the text session the recorder's events (wParam the event type, lParam
// the server slot), which leave the tab set as it is.
inline constexpr MessageId UM_SHOW_PAGES = 2025;
// From the text session to the main dialog: a notice from the recorder or the loss of the text
// channel; wParam the server slot, lParam the notice code.
inline constexpr MessageId UM_KICKED = 2026;

// The full-screen window to itself: leave full screen once another window took the activation.
inline constexpr MessageId UM_LEAVE_FULLSCREEN = 2028;
// A full-screen dialog to itself after its initialisation, so that its placement follows the
// shell's own sizing.
inline constexpr MessageId UM_APPLY_FULLSCREEN = 32772;
// The live view page to itself: attach the video to the full-screen window.
inline constexpr MessageId UM_ATTACH_FULLSCREEN = 32777;
// The screen renderer's preview dialog to itself, once it shows.
inline constexpr MessageId UM_PREVIEW_SHOWN = 33024;
// A modal dialog to itself as it shows, for the UI trace.
inline constexpr MessageId UM_TRACE_SHOWN = 33776;
// From the session's request thread to the window that posted a request there: its answer has
// come (CPendingAnswer); wParam and lParam 0.
inline constexpr MessageId UM_REQUEST_ANSWERED = 33792;

// The sound player's thread messages, wParam 0. UM_SOUND_PLAY's lParam is a WaveHeader* the
// sender allocated; the others' lParam is 0.
inline constexpr MessageId UM_SOUND_OPEN = 1624;   // open the device, or restart it
inline constexpr MessageId UM_SOUND_CLOSE = 1625;  // reset and close the device
inline constexpr MessageId UM_SOUND_PLAY = 1626;
inline constexpr MessageId UM_SOUND_PAUSE = 1627;
inline constexpr MessageId UM_SOUND_RESET = 1628;  // drop everything queued

namespace program_messages {

inline constexpr std::array kAll{TAB_REMOVE_PAGE,      TAB_ADD_PAGE,        WM_CHANNEL_LOST,
                                 UM_SNAPSHOTS_FETCHED, UM_SHOW_PAGES,       UM_KICKED,
                                 UM_LEAVE_FULLSCREEN,  UM_APPLY_FULLSCREEN, UM_ATTACH_FULLSCREEN,
                                 UM_PREVIEW_SHOWN,     UM_TRACE_SHOWN,      UM_REQUEST_ANSWERED,
                                 UM_SOUND_OPEN,        UM_SOUND_CLOSE,      UM_SOUND_PLAY,
                                 UM_SOUND_PAUSE,       UM_SOUND_RESET};

consteval bool eachNumberOnce() {
  std::array sorted = kAll;
  std::ranges::sort(sorted);
  return std::ranges::adjacent_find(sorted) == sorted.end();
}

}  // namespace program_messages

static_assert(program_messages::eachNumberOnce(), "two of the program's messages share a number");
static_assert(std::ranges::min(program_messages::kAll) >= WM_USER,
              "the program's messages stay above the platform's own");

}  // namespace pocketeye
