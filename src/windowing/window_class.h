#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "windowing/screen_back_end.h"

namespace pocketeye {

class CWnd;

// A window class: its class style, cursor and the object that handles a window of the class
// that nobody bound an object of their own to (a template item, for instance).
struct WindowClass {
  std::string name;
  uint32_t classStyle = 0;
  ScreenBackEnd::Cursor cursor = ScreenBackEnd::Cursor::kArrow;
  std::function<std::unique_ptr<CWnd>()> makeDefault;
};

// Class names compare without case, as the platform's do. An unknown name gives the plain
// window class's entry (a CWnd with the default handling).
WindowClass& findWindowClass(std::string_view name);
// RegisterClass: a class of the program's own. False, and nothing changes, for an empty name or
// one that is already taken.
bool registerWindowClass(WindowClass windowClass);
bool isWindowClass(std::string_view className, std::string_view name);

}  // namespace pocketeye
