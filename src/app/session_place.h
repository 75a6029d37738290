#pragma once

#include <optional>

#include "pages/play_request.h"

namespace pocketeye {

// Where the user was on the main screen when its session was lost: the tab they looked at and
// the camera the live view played, so that a login made again by itself comes back there.
struct SessionPlace {
  int tab = 0;                        // the tab bar's selected tab
  std::optional<PlayRequest> played;  // the live set's camera; none with the list set
};

}  // namespace pocketeye
