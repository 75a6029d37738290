#pragma once

namespace pocketeye {

class CWindowSystem;

// Makes the controls part of the window system: the window classes of the controls and of the
// dialog, so that template items and windows made by class name get their behaviour, and the
// message box that shows the warnings other threads leave. Once, before any window is made.
void installBuiltinControls(CWindowSystem& system);

}  // namespace pocketeye
