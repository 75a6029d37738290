#pragma once

#include <string>
#include <vector>

#include "gfx/drawing_rect.h"
#include "windowing/window_handle.h"

namespace pocketeye {

class CFont;

// The caption a message box gets when it is given none, as the framework's own box does.
inline constexpr const char* kApplicationName = "Pocketeye";

// Shows a modal box in the middle of the screen: the caption, the icon MB_ICONERROR,
// MB_ICONWARNING, MB_ICONINFORMATION or MB_ICONQUESTION asks for, the text wrapped at word
// breaks and the buttons of MB_OK, MB_OKCANCEL or MB_YESNO. The owner's top-level window is
// disabled until the user answers. Enter presses the highlighted button (the first at the
// start; Left and Right move the highlight), a tap presses any; Escape answers IDCANCEL, or IDOK
// in a box with only OK; a Yes/No box has no cancel and waits for Yes or No. Gives IDOK,
// IDCANCEL, IDYES or IDNO; when the program is asked to quit meanwhile, what Escape would give
// (IDNO for a Yes/No box). For the user-interface thread while a window system exists.
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
               unsigned flags);

struct MessageBoxButton {
  int result = 0;
  std::string label;
  Rect rect;  // in the box's coordinates
};

// Where a box's parts lie: the window on the screen, the rest in the window's coordinates.
struct MessageBoxLayout {
  Rect window;
  Rect caption;
  Rect icon;  // empty without an icon
  Rect text;
  std::vector<MessageBoxButton> buttons;
};

// The layout of a box on a screen of that size and resolution, the text measured in textFont
// and the caption in captionFont.
MessageBoxLayout messageBoxLayout(const std::string& text, unsigned flags, Size screen,
                                  int dotsPerInch, const CFont* textFont, const CFont* captionFont);

}  // namespace pocketeye
