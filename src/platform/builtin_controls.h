#pragma once

#include <vector>

#include "platform/window_class.h"

namespace pocketeye {

// The window classes the system provides: the controls and the dialog class.
std::vector<WindowClass> builtinWindowClasses();

}  // namespace pocketeye
