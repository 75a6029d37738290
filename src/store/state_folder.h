#pragma once

#include <filesystem>

namespace pocketeye {

// Where the client keeps what it learnt rather than what the user set: the list of recent
// recorders (the registry) and the fallback key of the stored passwords. $XDG_STATE_HOME/pocketeye,
// or ~/.local/state/pocketeye; the folder found at the time of the call.
std::filesystem::path stateFolder();

// Earlier versions kept the registry and the key in the configuration folder: each that the
// state folder lacks is moved there, the key first, since the registry's passwords need it.
// Nothing in the state folder is replaced; a file that cannot be moved stays where it was.
void moveStateFromConfigFolder();

}  // namespace pocketeye
